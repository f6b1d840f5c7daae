#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/packs/BuiltinResources.hpp"
#include "engine/packs/TextAsset.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace hub::test {
namespace {

using engine::AssetStore;

// Holds its notes in a member reflection does not see, and reports them itself.
class UnreflectedHolder : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::TextAsset>> notes;

    // The base class reports first, so what it finds by itself is kept; the notes are then added
    // by id.
    void CollectReferences(std::vector<engine::InstanceId>& into) const override {
        Behaviour::CollectReferences(into);
        for (const auto& note : notes) into.push_back(note.Id());
    }
};

// Stands in for a graphics or audio device that hands out handles and must get them back
// before it goes.
class StandInDevice {
public:
    explicit StandInDevice(std::vector<std::string>& events) : events_(&events) {}
    // A copy would write a second "device gone" when destroyed.
    StandInDevice(const StandInDevice&) = delete;
    StandInDevice& operator=(const StandInDevice&) = delete;
    ~StandInDevice() { events_->push_back("device gone"); }

private:
    std::vector<std::string>* events_;
};

// An asset that holds a handle of the stand-in device.
class DeviceAsset : public engine::TextAsset {
public:
    // The weak pointer lets the asset see whether the device still exists without keeping it
    // alive, which would hide a wrong order.
    DeviceAsset(std::weak_ptr<StandInDevice> device, std::vector<std::string>& events)
        : TextAsset("texture", {}), device_(std::move(device)), events_(&events) {}
    ~DeviceAsset() override { events_->push_back(device_.expired() ? "released without its device" : "released"); }

private:
    std::weak_ptr<StandInDevice> device_;
    std::vector<std::string>* events_;
};

class AssetStoreTest : public PlayerFixture {
protected:
    // Makes an asset that a sweep may take: marked as an orphan, it stays only while something in
    // use refers to it.
    engine::TextAsset& Orphan(const std::string& name) {
        auto& asset = AssetStore::Create<engine::TextAsset>(name, std::vector<std::byte>{});
        AssetStore::MarkOrphan(asset.GetInstanceId());
        return asset;
    }
};

TEST_F(AssetStoreTest, AComponentKeepsTheAssetsItReportsAcrossASweepWhateverReflectionSees) {
    engine::Handle<engine::TextAsset> held(&Orphan("held"));
    engine::Handle<engine::TextAsset> loose(&Orphan("loose"));
    auto& holder = engine::SceneObject::Create("holder").AddComponent<UnreflectedHolder>();
    holder.notes.push_back(held);

    // Takes "loose" alone. The local handle to it does not count as a use.
    EXPECT_EQ(AssetStore::UnloadUnusedAssets(), 1u);
    EXPECT_TRUE(held.IsAlive()) << "in use by a component, though no reflected field holds it";
    EXPECT_FALSE(loose.IsAlive());

    holder.notes.clear();
    EXPECT_EQ(AssetStore::UnloadUnusedAssets(), 1u);
    EXPECT_FALSE(held.IsAlive());
}

TEST_F(AssetStoreTest, ThePlayersEndReleasesEveryAssetWhileWhatItOwnsStillStands) {
    std::vector<std::string> events;
    auto device = std::make_shared<StandInDevice>(events);
    AssetStore::Add(std::make_unique<DeviceAsset>(device, events));
    // The player owns the device as a drawing back-end would: through its draw hook, whose
    // function lives in the player's hook table until the player goes.
    const auto drawHook = player->AddHook(engine::FramePhase::Draw, engine::hook_order::kDefault, [device] { (void)device; });
    // Leaves the hook's capture as the last owner, so the device goes when the player drops its
    // hook table.
    device.reset();
    Frames(1);

    player.reset();
    EXPECT_THAT(events, ::testing::ElementsAre("released", "device gone"));
}

TEST_F(AssetStoreTest, ThePlayersEndEmptiesThePackPoolTheBuiltInResourcesAndTheStore) {
    WriteTree(temp / "src", {{"note.txt", "in a pack"}});
    PackCatalog catalog;
    ASSERT_NE(engine::AssetPack::LoadFromMemory(BuildPack(temp / "src", "note.kbnd", "mainapp", catalog), "note"), nullptr);
    engine::Handle<engine::AssetObject> packed(engine::AssetPack::GetAllLoadedAssetPacks().front()->LoadAsset("note"));
    WriteTree(temp / "app" / "Resources", {{"hello.txt", "built in"}});
    engine::Handle<engine::TextAsset> builtIn(engine::BuiltinResources::Load<engine::TextAsset>("hello"));
    engine::Handle<engine::TextAsset> orphan(&Orphan("orphan"));
    ASSERT_TRUE(packed.IsAlive());
    ASSERT_TRUE(builtIn.IsAlive());

    // The pack's asset, the built-in one and the orphan all go with the player; the final count of
    // 0 shows that nothing else stayed in the store.
    player.reset();
    EXPECT_TRUE(engine::AssetPack::GetAllLoadedAssetPacks().empty());
    EXPECT_FALSE(packed.IsAlive());
    EXPECT_FALSE(builtIn.IsAlive());
    EXPECT_FALSE(orphan.IsAlive());
    EXPECT_EQ(AssetStore::Count(), 0u);
}

}  // namespace
}  // namespace hub::test
