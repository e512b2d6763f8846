// The layout tool on a running Morvane: the commands with --live ask the
// program on the user's session bus instead of reading a file.

#include "app/Version.h"
#include "layouttool/CommandLine.h"
#include "layouttool/LayoutTextWriter.h"
#include "layouttool/UndecodableFile.h"
#include "record/RecordReader.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <cstdio>
#include <cstdlib>

namespace {

// The path and interface below, together with MorvaneApplicationId as the service name, address
// both the method calls and the signal subscriptions, so they must match what the program exports.
constexpr const char* kObjectPath = "/io/github/morvane/Morvane1";
constexpr const char* kInterface = "io.github.morvane.Morvane1";
// Apply and Diff of a large text take the program a while.
constexpr int kCallTimeoutMs = 120000;

constexpr const char* kDumpHelp =
    "Usage: morvane-layout dump --live [--json]\n"
    "Prints the records of the running Morvane's controls as a Save would write\n"
    "them now, in the text of 'morvane-layout dump' (or its JSON). Nothing is written.\n";
constexpr const char* kDiffHelp =
    "Usage: morvane-layout diff --live [FILE]\n"
    "Prints what differs between the layout file and the running Morvane's\n"
    "controls (file values on the left), or between FILE and them. The tool\n"
    "window's browser (its lists, the window box's text, the status text) is left out.\n"
    "Status 0 when they hold the same state, 1 when they differ or FILE does not\n"
    "decode, 2 when there is no layout file to compare (the program's message is\n"
    "printed).\n";
constexpr const char* kApplyHelp =
    "Usage: morvane-layout apply --live TEXT\n"
    "Gives the running Morvane's controls the records of TEXT, in the form that\n"
    "'morvane-layout dump' prints ('-' reads standard input): checked as Load checks\n"
    "a file, applied all or none, as one step that Undo takes back.\n"
    "Status 0 when applied, 1 when refused (the program's message is printed).\n";
constexpr const char* kWatchHelp =
    "Usage: morvane-layout watch --live [--json]\n"
    "Prints a line for each change in the running Morvane as it happens, until\n"
    "it ends: 'changed Form3 Button1', 'selected Form3 Button1', 'saved',\n"
    "'loaded', 'modified true'. With --json each is a JSON object on a line.\n";

// Qt's notes as its bus connection comes and goes are no concern of the tool's user.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Messages below fatal are dropped. A fatal one is printed under the tool's name and ends the
    // process here.
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "morvane-layout: %s\n", message.toLocal8Bit().constData());
    std::abort();
}

// The program's side of the session bus, or EToolError when there is none.
class TRunningProgram {
public:
    // The members are initialised in the order they are declared: the quiet handler first, so that
    // it already covers the next two, then the application object, then the bus that relies on it.
    // QCoreApplication keeps a reference to argc, which is why argc is passed down by reference
    // from the command and must outlive this object.
    TRunningProgram(int& argc, char** argv)
        : quiet_(qInstallMessageHandler(QuietQt)), app_(argc, argv), bus_(QDBusConnection::sessionBus()) {
        if (!bus_.isConnected())
            throw EToolError{"no session bus to find Morvane on (DBUS_SESSION_BUS_ADDRESS is not set, or nothing answers there)"};
        // A bus without the program is told apart from a missing bus, and before a call is made,
        // so the user gets a plain message instead of a D-Bus error.
        if (!bus_.interface()->isServiceRegistered(QString::fromLatin1(MorvaneApplicationId)))
            throw EToolError{std::string("no Morvane runs on the session bus: nothing owns ") + MorvaneApplicationId};
    }

    // The reply's arguments; status 1 with the program's message when it refuses.
    QList<QVariant> Call(const char* method, const QList<QVariant>& arguments, int& status) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(MorvaneApplicationId),
                                                           QString::fromLatin1(kObjectPath),
                                                           QString::fromLatin1(kInterface), QString::fromLatin1(method));
        call.setArguments(arguments);
        // Blocks until the reply comes or kCallTimeoutMs passes: 120000 ms, or two minutes.
        QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            status = 0;
            return reply.arguments();
        }
        // These two errors mean that nobody answered, so they are thrown and end as status 2.
        // Other error replies count as the program's refusal: its message is printed, status
        // becomes 1 and the list comes back empty, so callers must look at status before they use
        // the result.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            throw EToolError{"Morvane did not answer on the session bus: " + reply.errorMessage().toStdString()};
        std::fprintf(stderr, "morvane-layout: %s\n", reply.errorMessage().toLocal8Bit().constData());
        status = 1;
        return {};
    }

    QDBusConnection& Bus() { return bus_; }
    int Run() { return QCoreApplication::exec(); }

private:
    QtMessageHandler quiet_;
    QCoreApplication app_;
    QDBusConnection bus_;
};

// An empty reply gives an empty text, so reply[0] is not touched when there are no arguments.
QString TextOf(const QList<QVariant>& reply) { return reply.isEmpty() ? QString() : reply[0].toString(); }

// One line of watch, as text or as JSON.
class TWatch : public QObject {
    Q_OBJECT

public:
    explicit TWatch(bool json) : json_(json) {}

public Q_SLOTS:
    // The SLOT strings in LiveCommand name these slots and their parameter types as text. A slot
    // renamed here but not there still compiles, and the connection then fails at run time.
    void Changed(const QString& window, const QString& control) { Pair("changed", window, control); }
    void Selected(const QString& window, const QString& control) { Pair("selected", window, control); }
    void Saved() { Line("saved", "{\"signal\":\"saved\"}"); }
    void Loaded() { Line("loaded", "{\"signal\":\"loaded\"}"); }
    // PropertiesChanged carries an interface name, a map of changed values and a list of
    // invalidated names. With kInterface and {Modified: true} this prints "modified true"; a map
    // without Modified prints nothing.
    void Properties(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        // The size is checked first because args[1] is read below. The signal is shared by the
        // interfaces of an object, so the first argument tells whose properties changed.
        if (args.size() < 2 || args[0].toString() != QLatin1String(kInterface)) return;
        // A map nested in a D-Bus message arrives still marshalled, as a QDBusArgument inside the
        // variant, so a plain toMap() would not unpack it.
        QVariantMap changed = qdbus_cast<QVariantMap>(args[1]);
        if (!changed.contains(QStringLiteral("Modified"))) return;
        bool modified = changed.value(QStringLiteral("Modified")).toBool();
        Line(std::string("modified ") + (modified ? "true" : "false"),
             std::string("{\"signal\":\"modified\",\"modified\":") + (modified ? "true" : "false") + "}");
    }
    // The bus reports owner changes for other names too, hence the comparison. An empty new owner
    // means that the program released its name or ended, and the event loop then returns 0.
    void OwnerChanged(const QString& name, const QString&, const QString& owner) {
        if (name == QLatin1String(MorvaneApplicationId) && owner.isEmpty()) QCoreApplication::exit(0);
    }

private:
    // Builds both forms of the line and lets Line pick one. Changed("Form3", "Button1") gives
    // "changed Form3 Button1" or {"signal":"changed","window":"Form3","control":"Button1"}.
    void Pair(const char* what, const QString& window, const QString& control) {
        Line(std::string(what) + " " + window.toStdString() + " " + control.toStdString(),
             std::string("{\"signal\":\"") + what + "\",\"window\":" + Json(window) + ",\"control\":" + Json(control) + "}");
    }
    static std::string Json(const QString& text) {
        std::string out = "\"";
        for (char c : text.toStdString()) {
            if (c == '"' || c == '\\') out += '\\', out += c;
            else if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else out += c;
        }
        return out + "\"";
    }
    void Line(const std::string& text, const std::string& json) {
        // The reader may have gone (a closed pipe): then watching is over.
        try {
            // WriteOut throws when the output fails, but this runs in a slot called from Qt's
            // event loop, which exceptions must not cross. The failure therefore becomes exit code
            // 1 of the loop.
            WriteOut((json_ ? json : text) + "\n");
        } catch (const EToolError&) {
            QCoreApplication::exit(1);
        }
    }
    bool json_;
};

}  // namespace

bool IsLiveCommand(const std::string& command, const TArguments& args) {
    // These two count as live even without --live, so that LiveCommand can answer the missing flag
    // with its own message.
    if (command == "apply" || command == "watch") return true;
    if (command != "dump" && command != "diff") return false;
    for (const auto& a : args)
        if (a == "--live") return true;
    return false;
}

// Each branch parses, answers --help and checks its arguments before it makes a TRunningProgram.
// Help and usage errors thus work with no bus and no running program, and an input file is read
// before the program is asked for anything.
int LiveCommand(const std::string& command, const TArguments& args, int& argc, char** argv) {
    if (command == "dump") {
        TCommandLine line = ParseCommandLine(args, "dump", {"--live", "--json"});
        if (line.Help) return ShowHelp(kDumpHelp);
        if (!line.Files.empty()) throw EToolError{"dump --live: the running program is read, not a file"};
        TRunningProgram program(argc, argv);
        int status = 0;
        auto reply = program.Call("Dump", {QString::fromLatin1(line.Flags.count("--json") ? "json" : "text")}, status);
        if (status == 0) WriteOut(TextOf(reply).toStdString());
        return status;
    }
    if (command == "diff") {
        TCommandLine line = ParseCommandLine(args, "diff", {"--live"});
        if (line.Help) return ShowHelp(kDiffHelp);
        if (line.Files.size() > 1) throw EToolError{"diff --live: give one layout file at most"};
        std::string text;
        // A named FILE is decoded here and sent as text to DiffText. Without one the text stays
        // empty and Diff lets the program compare its own layout file.
        if (!line.Files.empty()) {
            std::vector<uint8_t> bytes = ReadToolFile(line.Files[0]);
            try {
                text = LayoutText(DecodedWhole(line.Files[0], bytes));
            } catch (const EUndecodable& e) {
                // A FILE that does not decode ends the command before the bus is looked for.
                return ToldUndecodable(e);
            }
        }
        TRunningProgram program(argc, argv);
        int status = 0;
        auto reply = line.Files.empty() ? program.Call("Diff", {}, status)
                                        : program.Call("DiffText", {QString::fromStdString(text)}, status);
        // No layout file, or one that cannot be read: as diff of a file that is not there.
        if (status != 0) return 2;
        std::string out = TextOf(reply).toStdString();
        WriteOut(out);
        // The program answers with the differences as text, so an empty answer means the same
        // state and status 0, and a non-empty one gives 1.
        return out.empty() ? 0 : 1;
    }
    if (command == "apply") {
        TCommandLine line = ParseCommandLine(args, "apply", {"--live"});
        if (line.Help) return ShowHelp(kApplyHelp);
        if (!line.Flags.count("--live")) throw EToolError{"apply works on the running program: apply --live TEXT"};
        if (line.Files.size() != 1) throw EToolError{"apply --live: give one text file ('-' for standard input)"};
        std::string text = ReadLayoutText(line.Files[0]);
        TRunningProgram program(argc, argv);
        int status = 0;
        // The reply's arguments are not needed: Call has set status to 0, or printed the refusal
        // and set it to 1.
        program.Call("Apply", {QString::fromStdString(text)}, status);
        return status;
    }
    // What is left is watch: the other three commands have returned by now.
    TCommandLine line = ParseCommandLine(args, "watch", {"--live", "--json"});
    if (line.Help) return ShowHelp(kWatchHelp);
    if (!line.Flags.count("--live")) throw EToolError{"watch works on the running program: watch --live"};
    if (!line.Files.empty()) throw EToolError{"watch --live takes no file"};
    TRunningProgram program(argc, argv);
    // Declared after program, so it is destroyed first, while the bus connection and the
    // application object still exist.
    TWatch watch(line.Flags.count("--json") > 0);
    QDBusConnection& bus = program.Bus();
    const QString service = QString::fromLatin1(MorvaneApplicationId);
    const QString path = QString::fromLatin1(kObjectPath);
    const QString iface = QString::fromLatin1(kInterface);
    // The chain stops at the first connection that fails. The first four are the program's own
    // signals, the fifth comes from the standard properties interface on the same object, and the
    // last from the bus itself, which is how the end of the program is noticed.
    bool connected =
        bus.connect(service, path, iface, QStringLiteral("Changed"), &watch, SLOT(Changed(QString, QString))) &&
        bus.connect(service, path, iface, QStringLiteral("SelectionChanged"), &watch, SLOT(Selected(QString, QString))) &&
        bus.connect(service, path, iface, QStringLiteral("Saved"), &watch, SLOT(Saved())) &&
        bus.connect(service, path, iface, QStringLiteral("Loaded"), &watch, SLOT(Loaded())) &&
        bus.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                    &watch, SLOT(Properties(QDBusMessage))) &&
        bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), &watch,
                    SLOT(OwnerChanged(QString, QString, QString)));
    if (!connected) throw EToolError{"cannot listen to Morvane's signals on the session bus"};
    // The program may have gone between the first look and the listening.
    if (!bus.interface()->isServiceRegistered(service)) return 0;
    // Returns what a slot gave to exit: 0 when the program left the bus, 1 when the output could
    // not be written.
    return program.Run();
}

#include "LiveCommands.moc"
