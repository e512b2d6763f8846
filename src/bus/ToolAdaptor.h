#pragma once
// The tool window on the session bus: each method does what the same action
// in the tool window does, through the same controls and handlers, and
// returns what a message box would have shown as a D-Bus error instead.

#include "app/Unit2.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class TToolAdaptor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.morvane.Morvane1")
    Q_PROPERTY(bool Modified READ Modified)

public:
    static constexpr const char* kObjectPath = "/io/github/morvane/Morvane1";
    static constexpr const char* kInterface = "io.github.morvane.Morvane1";

    // bus: the connection it is registered on, for the change of Modified.
    TToolAdaptor(TComponentChangeForm& tool, const QDBusConnection& bus);
    ~TToolAdaptor() override;

    // Whether the running controls differ from the layout file.
    bool Modified() const;

public Q_SLOTS:
    Q_SCRIPTABLE QStringList Windows();
    Q_SCRIPTABLE QStringList Controls(const QString& window);
    Q_SCRIPTABLE void Select(const QString& window, const QString& control);
    Q_SCRIPTABLE void Move(const QString& direction, const QString& step);
    Q_SCRIPTABLE void Resize(const QString& direction, const QString& step);
    Q_SCRIPTABLE void SetStyle(const QString& style);
    Q_SCRIPTABLE void SetFontSize(const QString& size);
    Q_SCRIPTABLE bool Undo();
    Q_SCRIPTABLE bool Redo();
    Q_SCRIPTABLE void Save();
    Q_SCRIPTABLE void Load();
    Q_SCRIPTABLE QString Dump(const QString& format);
    Q_SCRIPTABLE QString Diff();
    Q_SCRIPTABLE QString DiffText(const QString& text);
    Q_SCRIPTABLE void Apply(const QString& text);

Q_SIGNALS:
    Q_SCRIPTABLE void SelectionChanged(const QString& window, const QString& control);
    Q_SCRIPTABLE void Changed(const QString& window, const QString& control);
    Q_SCRIPTABLE void Saved();
    Q_SCRIPTABLE void Loaded();

private:
    // Runs a command as the user's action would run it; false, with the
    // error sent as the reply, when it was refused or showed a message.
    bool Command(const std::function<void()>& action);
    // Runs a query that changes nothing; false, with the error sent, when it failed.
    bool Query(const std::function<void()>& action);
    bool Fail(const QString& name, const QString& text);
    void ShowTool();
    void MoveOrResize(bool move, const QString& direction, const QString& step);
    // What changed since the last time: Changed, SelectionChanged and Modified told.
    void TellChanges();
    void ControlChanged(const TControl& control, TPeerAspect aspect);
    // Saved and Loaded follow a click on Save or Load that ran to its end.
    void WatchEnd(TButton& button, void (TToolAdaptor::*signal)());

    TComponentChangeForm& tool_;
    QDBusConnection bus_;
    int listener_ = 0;
    bool busy_ = false;
    bool tell_scheduled_ = false;
    std::vector<std::pair<std::string, std::string>> changed_;
    const TControl* selected_ = nullptr;
    bool modified_ = false;
    std::vector<std::pair<TButton*, TNotifyEvent>> watched_;
};
