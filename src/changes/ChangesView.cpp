/*
 * Lists how the running controls differ from the layout file and lets one difference be taken
 * back. A control change reaches the listener set in the constructor, which calls Schedule; a zero
 * timer then runs Refresh, which rebuilds the rows, Changes and Text together from RunningChanges.
 * Row n of the list stands for Changes[n], which TakeBack relies on, while Copy uses Text. Nothing
 * is rebuilt while the window is hidden, so Show refreshes it. The view also sits in the tool
 * window's OnShortCut until it is destroyed, passing on the keys it does not use.
 */
#include "changes/ChangesView.h"

#include "app/Unit2.h"
#include "bus/LiveLayout.h"
#include "toolkit/Application.h"
#include "toolkit/Dialogs.h"
#include "toolkit/TextCodec.h"
#include "toolkit/qt/Peer.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("Changes from the layout file");
const QString kToolDescription = QStringLiteral("Ctrl+D shows the changes from the layout file");

// Delete takes the chosen line back and Ctrl+C copies every line: before
// the list's own keys, which would copy one row.
class TLinesList : public QListWidget {
public:
    TLinesList(QWidget* parent, std::function<void()> takeBack, std::function<void()> copy)
        : QListWidget(parent), take_back_(std::move(takeBack)), copy_(std::move(copy)) {}

protected:
    // Qt asks with ShortcutOverride before it tries a key as a shortcut. Accepting it here makes
    // the key arrive in keyPressEvent as a plain key press instead.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Delete)) {
                e->accept();
                return true;
            }
        }
        return QListWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy)) copy_();
        else if (e->matches(QKeySequence::Delete)) take_back_();
        else QListWidget::keyPressEvent(e);
    }

private:
    std::function<void()> take_back_, copy_;
};

}  // namespace

// The widgets behind the raw pointers are children of Window and are deleted with it. Window is
// also the context of the timers, so a pending one is dropped when it goes.
struct TChangesView::TParts {
    TComponentChangeForm& Tool;
    QWidget Window;
    QLabel* Status = nullptr;
    QListWidget* List = nullptr;
    QPushButton* TakeBackButton = nullptr;
    QPushButton* CopyButton = nullptr;
    std::vector<TRunningChange> Changes;
    QString Text;
    int Listener = 0;
    int ToolShortCut = 0;
    bool RefreshScheduled = false;
    TShortCutEvent ToolKeys;

    explicit TParts(TComponentChangeForm& tool) : Tool(tool) {}

    // The tool may have no peer or widget yet, and then nothing is set; the listener calls this
    // again after the tool's Visible changes.
    void Describe() {
        if (TQtPeer* peer = TQtPeer::Of(Tool))
            if (QWidget* w = peer->Widget(); w && w->accessibleDescription() != kToolDescription)
                w->setAccessibleDescription(kToolDescription);
    }

    void Refresh() {
        // Cleared before the early return: left true by a window hidden in the meantime, it would
        // make Schedule refuse every later refresh.
        RefreshScheduled = false;
        if (!Window.isVisible()) return;
        // Read before clear(), which resets the current row to -1.
        int row = List->currentRow();
        List->clear();
        Changes.clear();
        Text.clear();
        try {
            Changes = RunningChanges();
            for (const auto& change : Changes) {
                QString line = QString::fromStdString(change.Line);
                List->addItem(line);
                Text += line + QLatin1Char('\n');
            }
            Status->setText(Changes.empty() ? QStringLiteral("The controls are as the layout file has them.")
                                            : QStringLiteral("%1 differences from the layout file:").arg(Changes.size()));
        } catch (const Exception& e) {
            Status->setText(FromBig5(ExceptionText(e)));
        } catch (const std::bad_alloc&) {
            Status->setText(QStringLiteral("Out of memory."));
        }
        // Keeps the choice near its old place: with row 4 chosen and 4 lines left it becomes row
        // 3, and -1 (no row yet) becomes 0.
        if (List->count() > 0) List->setCurrentRow(qBound(0, row, List->count() - 1));
        TakeBackButton->setEnabled(List->count() > 0);
        CopyButton->setEnabled(List->count() > 0);
    }

    // A burst of control changes costs one Refresh: the first sets the flag, the rest return, and
    // the timer fires once control is back in the event loop.
    void Schedule() {
        if (RefreshScheduled || !Window.isVisible()) return;
        RefreshScheduled = true;
        QTimer::singleShot(0, &Window, [this] { Refresh(); });
    }

    void TakeBack() {
        int row = List->currentRow();
        if (row < 0 || row >= static_cast<int>(Changes.size()) || MessageBoxShown()) return;
        if (!Changes[static_cast<size_t>(row)].TakesBack) {
            Status->setText(QStringLiteral("This line is a whole record: it cannot be taken back alone."));
            return;
        }
        // A copy, since Refresh clears Changes and a reference into it would dangle if one ran
        // before the take-back ended.
        TRunningChange change = Changes[static_cast<size_t>(row)];
        // The :: is needed: without it the name would find this member, which takes no argument.
        Guarded([&] { ::TakeBack(change); });
        Refresh();
    }

    void Copy() {
        if (!Text.isEmpty()) QApplication::clipboard()->setText(Text);
    }
};

// The lambdas keep a reference to the parts, which stay at one address on the heap for the view's
// whole life.
TChangesView::TChangesView(TComponentChangeForm& tool) : parts_(std::make_unique<TParts>(tool)) {
    TParts& p = *parts_;
    p.Window.setWindowTitle(kTitle);
    p.Window.setAccessibleName(kTitle);
    p.Window.resize(560, 320);
    auto* layout = new QVBoxLayout(&p.Window);
    p.Status = new QLabel(&p.Window);
    p.Status->setAccessibleName(QStringLiteral("State of the changes"));
    layout->addWidget(p.Status);
    p.List = new TLinesList(&p.Window, [&p] { p.TakeBack(); }, [&p] { p.Copy(); });
    p.List->setAccessibleName(kTitle);
    p.List->setAccessibleDescription(QStringLiteral("Delete takes the chosen line back; Ctrl+C copies every line"));
    p.Status->setBuddy(p.List);
    layout->addWidget(p.List);
    auto* buttons = new QHBoxLayout;
    p.TakeBackButton = new QPushButton(QStringLiteral("&Take back"), &p.Window);
    p.TakeBackButton->setAccessibleDescription(QStringLiteral("Sets the chosen line's entry back to the layout file's value, as one step of undo"));
    p.CopyButton = new QPushButton(QStringLiteral("&Copy all"), &p.Window);
    p.CopyButton->setAccessibleDescription(QStringLiteral("Copies every line to the clipboard"));
    auto* close = new QPushButton(QStringLiteral("C&lose"), &p.Window);
    buttons->addWidget(p.TakeBackButton);
    buttons->addWidget(p.CopyButton);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(p.TakeBackButton, &QPushButton::clicked, &p.Window, [&p] { p.TakeBack(); });
    QObject::connect(p.CopyButton, &QPushButton::clicked, &p.Window, [&p] { p.Copy(); });
    // Closing only hides the window, which is a member and not deleted on close, so Show can bring
    // it back.
    QObject::connect(close, &QPushButton::clicked, &p.Window, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &p.Window);
    QObject::connect(escape, &QShortcut::activated, &p.Window, &QWidget::close);

    p.Listener = AddControlChangeListener([&p](const TControl& control, TPeerAspect aspect) {
        if (&control == &p.Tool && aspect == TPeerAspect::Visible) QTimer::singleShot(0, &p.Window, [&p] { p.Describe(); });
        // A Highlight change is the one aspect that leaves the list as it is.
        if (aspect != TPeerAspect::Highlight) p.Schedule();
    });
    // Ctrl+D in the tool window, before its own keys.
    p.ToolKeys = tool.OnShortCut;
    tool.OnShortCut = [this](TObject* sender, int key, TShiftState shift, bool& handled) {
        // Only these three modifiers are compared, and Ctrl must be the only one of them held:
        // Ctrl+Shift+D goes on to the earlier handler.
        if (key == 'D' && (shift & (ssShift | ssCtrl | ssAlt)) == ssCtrl) {
            Show();
            handled = true;
            return;
        }
        if (parts_->ToolKeys) parts_->ToolKeys(sender, key, shift, handled);
    };
    p.Describe();
}

// The tool must outlive the view. The handler saved at construction is put back, so one that was
// set on the tool after it is lost here.
TChangesView::~TChangesView() {
    RemoveControlChangeListener(parts_->Listener);
    parts_->Tool.OnShortCut = parts_->ToolKeys;
}

// The window must be shown before Refresh, which does nothing while it is hidden. The list gets
// the focus so that Delete and Ctrl+C work at once.
void TChangesView::Show() {
    TParts& p = *parts_;
    p.Window.show();
    p.Window.raise();
    p.Window.activateWindow();
    p.Refresh();
    p.List->setFocus();
}
