/*
 * Holds the process-wide messenger: one event table, the names that survive Cleanup, and a handle
 * to the helper object. Access runs through Table(), which sets up the teardown hook and the
 * helper before handing out the table. Cleanup drops events by name, while the teardown hook
 * empties everything.
 */
#include "messaging/PuloMessenger.hpp"

#include "engine/core/Handle.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Player.hpp"
#include "engine/core/ProcessStores.hpp"
#include "engine/core/SceneObject.hpp"
#include "messaging/MessengerHelper.hpp"

#include <algorithm>

namespace hub {

namespace {

// Turns the table's error reports into the messenger's exception types, so EventTable needs no
// knowledge of them.
class RaisedErrors final : public MessengerErrors {
public:
    [[noreturn]] void Listener(const std::string& message) const override {
        throw PuloMessenger::ListenerException(message);
    }
    [[noreturn]] void Broadcast(const std::string& eventType) const override {
        throw PuloMessenger::CreateBroadcastSignatureException(eventType);
    }
};

struct MessengerState {
    EventTable table;
    std::vector<std::string> permanent;
    engine::Handle<MessengerHelper> helper;
    bool storeRegistered = false;
};

// Built on first use, so it is ready even for calls made during static initialisation.
MessengerState& State() {
    static MessengerState state;
    return state;
}

// The helper object, made on first use while a player runs; the state goes with the player,
// so no listener (a script function among them) outlives what it belongs to.
void EnsureHelper(MessengerState& state) {
    // The flag is not reset by the teardown below, so one registration serves later players too.
    if (!state.storeRegistered) {
        state.storeRegistered = true;
        engine::ProcessStores::Register(engine::ProcessStores::Stage::Holders, "PuloMessenger", [] {
            auto& s = State();
            s.table.Clear();
            s.permanent.clear();
            s.helper.Reset();
        });
    }
    // Without a player the table still works, just with no helper object. A helper that has died
    // is replaced on the next access.
    if (state.helper.IsAlive() || !engine::Player::Exists()) return;
    auto& object = engine::SceneObject::Create("MessengerHelper");
    state.helper = &object.AddComponent<MessengerHelper>();
    // Keeps the helper through scene changes, so a scene switch alone does not destroy it.
    engine::KeepAcrossScenes(object);
}

}  // namespace

EventTable& PuloMessenger::Table() {
    auto& state = State();
    EnsureHelper(state);
    return state.table;
}

const MessengerErrors& PuloMessenger::Errors() {
    static const RaisedErrors errors;
    return errors;
}

bool PuloMessenger::HasEventListener(std::string_view eventType) { return Table().Has(eventType); }

void PuloMessenger::MarkAsPermanent(std::string_view eventType) {
    // Called for its side effect: the teardown hook must be registered before permanent is filled.
    Table();
    // The event need not exist yet, and a repeated name is stored again, which does not alter the
    // lookup in Cleanup.
    State().permanent.emplace_back(eventType);
}

const std::vector<std::string>& PuloMessenger::permanentMessages() {
    Table();
    return State().permanent;
}

void PuloMessenger::Cleanup() {
    auto& table = Table();
    const auto& permanent = State().permanent;
    // Names are copied first because erasing while walking Entries() would invalidate the loop,
    // and references to the names would dangle. With events A, B, C and B permanent, A and C are
    // collected.
    std::vector<std::string> doomed;
    for (const auto& entry : table.Entries()) {
        if (std::find(permanent.begin(), permanent.end(), entry.name) == permanent.end()) doomed.push_back(entry.name);
    }
    for (const auto& name : doomed) table.Erase(name);
}

void PuloMessenger::PrintEventTable() {
    engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
    for (const auto& entry : Table().Entries()) {
        // A name entered without listeners prints with an empty signature.
        engine::Log::Info("\t\t\t" + entry.name + "\t\t" + EventTable::SignatureName(entry));
    }
    engine::Log::Info("\n");
}

void PuloMessenger::OnListenerRemoved(std::string_view eventType) { Table().DropIfEmpty(eventType); }

void PuloMessenger::OnBroadcasting(std::string_view /*eventType*/) {}

// Returns the exception instead of throwing it; RaisedErrors does the throwing.
PuloMessenger::BroadcastException PuloMessenger::CreateBroadcastSignatureException(std::string_view eventType) {
    return BroadcastException("Broadcasting message \"" + std::string(eventType) +
                              "\" but listeners have a different signature than the broadcaster.");
}

}  // namespace hub
