#include "engine/core/ProcessStores.hpp"

#include "engine/core/GuardedCall.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <exception>
#include <vector>

namespace engine {

namespace {

struct Store {
    ProcessStores::Stage stage;
    std::string name;
    std::function<void()> release;
};

std::vector<Store>& Stores() {
    static std::vector<Store> stores;
    return stores;
}

void Release(const Store& store) { GuardedCall("releasing the " + store.name, store.release); }

}  // namespace

void ProcessStores::Register(Stage stage, std::string name, std::function<void()> release) {
    Stores().push_back(Store{stage, std::move(name), std::move(release)});
}

void ProcessStores::ReleaseAll() {
    // A copy: a release may reach a store for the first time, which then registers itself.
    std::vector<Store> ordered = Stores();
    std::stable_sort(ordered.begin(), ordered.end(), [](const Store& a, const Store& b) { return a.stage < b.stage; });
    for (const Store& store : ordered) Release(store);
}

}  // namespace engine
