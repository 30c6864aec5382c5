// The desktop's secret service (the freedesktop Secret Service of the session,
// as GNOME Keyring and KWallet offer it) through libsecret. libsecret's calls
// may wait without end (a bus that does not answer, a keyring asking to be
// unlocked), so each runs on a thread of its own and is waited for a bounded
// time; a call that takes longer is cancelled and the store counts as none for
// the rest of the run.
#include "services/CloudPassword.h"

#ifdef SPIDER_HAVE_LIBSECRET

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/Log.h"

namespace Spider {

namespace {

constexpr const char* kSecretService = "org.freedesktop.secrets";

const SecretSchema* Schema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.example.spider.CloudBackup";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "profile";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Runs `work` on a thread of its own and waits at most timeoutMs for it: none
// when it did not end in time (it is then cancelled and left to end by itself;
// it only touches what it shares with this call).
template <class T>
std::optional<T> Bounded(int timeoutMs, std::function<T(GCancellable*)> work) {
    struct State {
        std::mutex m;
        std::condition_variable cv;
        std::optional<T> result;
        GCancellable* cancel = g_cancellable_new();
        ~State() { g_object_unref(cancel); }
    };
    auto state = std::make_shared<State>();
    try {
        std::thread([state, work = std::move(work)] {
            T r = work(state->cancel);
            std::lock_guard lock(state->m);
            state->result = std::move(r);
            state->cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    std::unique_lock lock(state->m);
    if (!state->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return state->result.has_value(); })) {
        g_cancellable_cancel(state->cancel);
        return std::nullopt;
    }
    return state->result;
}

// The session bus, held while a call uses it. GLib's shared connection ends
// the process when the bus goes away; the game goes on instead.
class SessionBus {
public:
    explicit SessionBus(GCancellable* cancel) {
        GError* error = nullptr;
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, cancel, &error);
        if (bus_) g_dbus_connection_set_exit_on_close(bus_, FALSE);
        g_clear_error(&error);
    }
    ~SessionBus() {
        if (bus_) g_object_unref(bus_);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    GDBusConnection* get() const { return bus_; }

private:
    GDBusConnection* bus_ = nullptr;
};

// Whether the bus has the secret service running or can start it.
bool HasSecretService(GCancellable* cancel, int timeoutMs) {
    SessionBus bus(cancel);
    if (!bus.get()) return false;
    auto call = [&](const char* method, GVariant* args, const char* type) -> GVariant* {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, args,
            G_VARIANT_TYPE(type), G_DBUS_CALL_FLAGS_NONE, timeoutMs, cancel, &error);
        g_clear_error(&error);
        return reply;
    };
    bool found = false;
    if (GVariant* owned = call("NameHasOwner", g_variant_new("(s)", kSecretService), "(b)")) {
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        g_variant_unref(owned);
        found = has;
    }
    if (!found) {
        if (GVariant* names = call("ListActivatableNames", nullptr, "(as)")) {
            GVariantIter* iter = nullptr;
            g_variant_get(names, "(as)", &iter);
            const gchar* name = nullptr;
            while (!found && g_variant_iter_next(iter, "&s", &name))
                found = g_strcmp0(name, kSecretService) == 0;
            g_variant_iter_free(iter);
            g_variant_unref(names);
        }
    }
    return found;
}

class DesktopSecretStore : public CloudSecretStore {
public:
    explicit DesktopSecretStore(int timeoutMs) : timeoutMs_(timeoutMs) {}

    bool Available() override {
        if (!Usable()) return false;
        const int timeout = timeoutMs_;
        const auto found = Bounded<bool>(
            timeoutMs_, [timeout](GCancellable* cancel) { return HasSecretService(cancel, timeout); });
        if (!found) return GiveUp("the session bus did not answer in time");
        return *found;
    }

    std::optional<std::string> Load(const std::string& profile, bool* failed) override {
        struct Found {
            bool answered = false;
            std::optional<std::string> password;
        };
        if (!Usable()) {
            if (failed) *failed = true;
            return std::nullopt;
        }
        const auto r = Bounded<Found>(timeoutMs_, [profile](GCancellable* cancel) {
            Found out;
            SessionBus bus(cancel);
            if (!bus.get()) return out;
            GError* error = nullptr;
            gchar* password =
                secret_password_lookup_sync(Schema(), cancel, &error, "profile", profile.c_str(), nullptr);
            out.answered = error == nullptr;
            g_clear_error(&error);
            if (password) {
                out.password = std::string(password);
                secret_password_free(password);
            }
            return out;
        });
        if (failed) *failed = !r || !r->answered;
        if (!r) GiveUp("did not answer in time");
        return r && r->answered ? r->password : std::nullopt;
    }

    bool Save(const std::string& profile, const std::string& password) override {
        if (!Usable()) return false;
        const auto r = Bounded<bool>(timeoutMs_, [profile, password](GCancellable* cancel) {
            SessionBus bus(cancel);
            if (!bus.get()) return false;
            GError* error = nullptr;
            const gboolean ok = secret_password_store_sync(
                Schema(), SECRET_COLLECTION_DEFAULT, "Spider cloud backup password", password.c_str(), cancel,
                &error, "profile", profile.c_str(), nullptr);
            g_clear_error(&error);
            return ok == TRUE;
        });
        if (!r) return GiveUp("did not answer in time");
        return *r;
    }

    bool Erase(const std::string& profile) override {
        if (!Usable()) return false;
        const auto r = Bounded<bool>(timeoutMs_, [profile](GCancellable* cancel) {
            SessionBus bus(cancel);
            if (!bus.get()) return false;
            GError* error = nullptr;
            secret_password_clear_sync(Schema(), cancel, &error, "profile", profile.c_str(), nullptr);
            const bool ok = error == nullptr;  // false only when it failed, not when nothing was kept
            g_clear_error(&error);
            return ok;
        });
        if (!r) return GiveUp("did not answer in time");
        return *r;
    }

private:
    // Not given up, and a session bus named. Without the address GLib would
    // look for a bus elsewhere or try to start one.
    bool Usable() const {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return !gaveUp_ && address && *address;
    }

    bool GiveUp(const std::string& why) {
        gaveUp_ = true;
        engine::Log::Warning("[CloudPassword] the desktop's secret store " + why);
        return false;
    }

    int timeoutMs_;
    bool gaveUp_ = false;
};

}  // namespace

std::unique_ptr<CloudSecretStore> MakeDesktopSecretStore(int timeoutMs) {
    return std::make_unique<DesktopSecretStore>(timeoutMs);
}

}  // namespace Spider

#else

namespace Spider {

std::unique_ptr<CloudSecretStore> MakeDesktopSecretStore(int) { return nullptr; }

}  // namespace Spider

#endif
