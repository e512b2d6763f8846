/*
 * Puts the tool window's adaptor on the user's session bus and takes it off again. Start looks for
 * a bus, connects, registers the object and only then claims the name, so that a caller who finds
 * the name finds the object behind it. The constructor just takes the finished adaptor, and the
 * destructor undoes both registrations, the name first.
 */
#include "bus/SessionBus.h"

#include "app/Version.h"
#include "bus/ToolAdaptor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The user's session bus is told by its address, or is the socket of the
// user's own session: anything else would have the bus library start one.
bool SessionBusThere() {
    // An address that is set and not empty is enough; the socket is looked at only without one.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return false;
    struct stat socket {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode) &&
           socket.st_uid == ::getuid();
}

}  // namespace

std::unique_ptr<TSessionBus> TSessionBus::Start(TComponentChangeForm& tool) {
    if (!SessionBusThere()) return nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    auto adaptor = std::make_unique<TToolAdaptor>(tool, bus);
    const QString path = QString::fromLatin1(TToolAdaptor::kObjectPath);
    if (!bus.registerObject(path, adaptor.get(),
                            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                                QDBusConnection::ExportScriptableProperties))
        return nullptr;
    // Without queueing, a name already taken is answered at once with something other than
    // ServiceRegistered, and this program does not wait for it.
    auto reply = bus.interface()->registerService(QString::fromLatin1(MorvaneApplicationId),
                                                  QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // The adaptor is destroyed on return, so its object comes off the bus first.
        bus.unregisterObject(path);
        std::fprintf(stderr, "Morvane: %s is taken on the session bus (another Morvane runs): this one takes no calls\n",
                     MorvaneApplicationId);
        return nullptr;
    }
    return std::unique_ptr<TSessionBus>(new TSessionBus(std::move(adaptor)));
}

TSessionBus::TSessionBus(std::unique_ptr<TToolAdaptor> adaptor) : adaptor_(std::move(adaptor)) {}

TSessionBus::~TSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QString::fromLatin1(MorvaneApplicationId));
    bus.unregisterObject(QString::fromLatin1(TToolAdaptor::kObjectPath));
}
