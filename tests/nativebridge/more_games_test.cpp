/*
 * Drives the button that advertises other games through its whole life: loading icons, fading
 * between them, clicks, the full page, disabling, the editor's local configuration and the
 * packaged template. A test configures the simulated device first, then builds the button and runs
 * frames, since the button starts its work only when frames run. Results are read from the images,
 * the log and the journal of native calls. Icons are loaded through a request engine that the
 * fixture pumps each frame, so waiting without running frames would get nowhere.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/core/FrameHooks.hpp"
#include "engine/core/HookSlot.hpp"
#include "engine/core/ObjectLookup.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Color32.hpp"
#include "engine/net/RequestEngine.hpp"
#include "engine/packs/BuiltinResources.hpp"
#include "engine/packs/TextAsset.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/widgets/Button.hpp"
#include "nativebridge/MoreGameButton.hpp"
#include "nativebridge/MoreGameManagerScript.hpp"
#include "nativebridge/PluginManager.hpp"
#include "tests/nativebridge/BridgeFixture.hpp"

#include <cmath>
#include <fstream>

namespace {

using hub::MoreGameButton;

// 1 - (1 - t)^2: the tweens' default curve.
float OutQuad(double t) {
    // Clamping holds the curve at its end values outside the tween. Halfway gives 1 - 0.5 * 0.5 =
    // 0.75, so a fade-out has only 0.25 alpha left at half its time.
    const double clamped = std::clamp(t, 0.0, 1.0);
    return static_cast<float>(1.0 - (1.0 - clamped) * (1.0 - clamped));
}

class MoreGamesTest : public hub::test::BridgeFixture {
protected:
    // Small steps keep the samples close to the curves: 0.3 s is 36 frames.
    static constexpr double kDt = 1.0 / 120.0;

    MoreGamesTest() : requests(std::make_unique<engine::net::RequestEngine>()) {
        // Transfers advance only when pumped, so the hook ties them to the player's frames.
        // Without it, icons read from file addresses would stay pending.
        pumpHook = player->AddHook(engine::FramePhase::Messages, engine::hook_order::kTransfers, [this] { requests->Pump(); });
        // A fixed seed makes the choice of the first icon repeatable.
        engine::Random::InitState(7);
    }
    void TearDown() override {
        // The time scale is global and is put back before anything else. The request engine goes
        // last, after the base teardown; no frame may run after that, because the hook
        // dereferences it without a check.
        engine::Time::SetTimeScale(1.0);
        BridgeFixture::TearDown();
        requests.reset();
    }

    // A PNG of one colour in the temporary folder (`name` may have folders in front).
    std::string Png(const std::string& name, int width, int height, const std::filesystem::path& folder = {}) {
        const engine::Texture image(name, width, height,
                                    std::vector<engine::Color32>(static_cast<std::size_t>(width * height), {200, 40, 40, 255}));
        const auto bytes = image.EncodeToPNG();
        const auto path = ((folder.empty() ? temp.Path() : folder) / name).string();
        // The stream does not create folders, and names such as "moregame/a.png" need one.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A device whose images are downloaded only much later, so that no second show interferes.
    void UseIcons(const std::vector<std::string>& icons, const std::string& extra = {}) {
        nlohmann::json more = {{"icons", icons}, {"button_image", Png("button.png", 8, 8)}, {"download_delay", {{"seconds", 100}}}};
        // The merge works on top-level keys, and the extra text wins: a "button_image" given there
        // replaces the generated picture.
        if (!extra.empty()) more.update(nlohmann::json::parse(extra));
        Use(nlohmann::json{{"more_games", more}}.dump());
    }

    // The button as content places it: a canvas, the button and its three child images.
    MoreGameButton& MakeButton() {
        auto& root = engine::SceneObject::Create("Canvas");
        root.AddComponent<engine::Canvas>();
        auto& holder = engine::SceneObject::Create("More games");
        holder.AddComponent<engine::RectTransform>().SetParent(&root.GetTransform(), false);
        for (const char* name : {"BgImage", "FrontImage", "IconButton"}) {
            auto& child = engine::SceneObject::Create(name);
            child.AddComponent<engine::RectTransform>().SetParent(&holder.GetTransform(), false);
            child.AddComponent<engine::Image>();
            // Only the icon can be clicked; the click test invokes this component's handler
            // directly.
            if (std::string_view(name) == "IconButton") child.AddComponent<engine::Button>();
        }
        // The script is added last, when the canvas and all three child images are already in
        // place.
        return holder.AddComponent<MoreGameButton>();
    }

    // Frames until the icon image shows a sprite other than `previous`; the time that took.
    double UntilIconChanges(MoreGameButton& button, const engine::Sprite* previous) {
        // Unscaled time is measured, so the result does not depend on the time scale. The wait is
        // limited to 2000 frames, about 16.7 s, and running out is recorded as a failure without
        // stopping the test.
        const double start = engine::Time::UnscaledTimeSinceStart();
        EXPECT_TRUE(FramesUntil(
            [&] {
                const engine::Image* icon = button.IconImage();
                return icon && icon->GetSprite() != previous;
            },
            2000, kDt));
        return engine::Time::UnscaledTimeSinceStart() - start;
    }
    // Rounding matters because the quotient may fall just below a whole number: 0.15 s must give
    // 18 frames, not 17.
    void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }
    // The device is told the index of each icon it should regard as showing; this returns these
    // indices in call order.
    std::vector<int> IconChanges() {
        std::vector<int> indices;
        for (const auto& call : Journal().Calls("moreGameIconChanged")) indices.push_back(call["args"][0].get<int>());
        return indices;
    }

    std::unique_ptr<engine::net::RequestEngine> requests;
    engine::HookSlot pumpHook;
};

TEST(MoreGameIconList, CommaSeparatedTextKeepsTheNonEmptyPiecesInOrder) {
    using hub::MoreGameManagerScript;
    struct Case {
        const char* text;
        std::optional<std::vector<std::string>> expected;
    };
    // Empty text means there is no list at all, whereas a lone comma is a list without entries.
    // Callers can tell the two apart.
    const Case cases[] = {
        {"", std::nullopt},
        {"a.png", std::vector<std::string>{"a.png"}},
        {"a.png,,b.png,", std::vector<std::string>{"a.png", "b.png"}},
        {",", std::vector<std::string>{}},
    };
    for (const auto& c : cases) EXPECT_EQ(MoreGameManagerScript::SplitIconList(c.text), c.expected) << c.text;
}

TEST_F(MoreGamesTest, TwoIconsFadeOutOnUnscaledTimeAndInOnScaledTimeAndAlternate) {
    UseIcons({Png("a.png", 4, 4), Png("b.png", 6, 2)});
    auto& button = MakeButton();
    // The scale is set before the button's first frame, so the whole first cycle runs under it. At
    // 0.5, fades on real time and on game time take visibly different times.
    engine::Time::SetTimeScale(0.5);
    Frames(1, kDt);
    // The index is reported at the start of the cycle, before the new picture is visible.
    ASSERT_EQ(IconChanges().size(), 1u);
    EXPECT_EQ(button.FrontImage()->GetSprite()->Pivot(), engine::Vector2(0.285f, 0.285f));
    // Seconds of the real clock from the start of the cycle: the fade-out takes 0.3 s whatever
    // the time scale, the wait and the fade-in take 0.3 s of game time (0.6 s here).
    struct Sample {
        double at;
        float alpha;
    };
    // Half the fade leaves 1 - 0.75 = 0.25 alpha. The sample at 0.45 s falls in the wait, where
    // the image must stay clear.
    const Sample fadeOut[] = {{0.15, 1.0f - OutQuad(0.5)}, {0.3, 0.0f}, {0.45, 0.0f}};
    double now = 0.0;
    for (const auto& s : fadeOut) {
        // Sample times count from the start of the phase, so only the difference to the previous
        // one is run.
        RunFor(s.at - now);
        now = s.at;
        // One frame is 1/36 of the fade-out and changes alpha by at most about 0.055, so 0.08
        // tolerates a fade that is one frame early or late.
        EXPECT_NEAR(button.IconImage()->GetAlpha(), s.alpha, 0.08) << "fade-out at " << s.at;
    }
    UntilIconChanges(button, nullptr);
    // At half speed 0.3 real seconds are 0.15 s of game time, the middle of the fade-in, with
    // alpha 0.75. The sample at 4 s shows that the icon then stays opaque.
    const Sample fadeIn[] = {{0.0, 0.0f}, {0.3, OutQuad(0.5)}, {0.6, 1.0f}, {4.0, 1.0f}};
    now = 0.0;
    for (const auto& s : fadeIn) {
        RunFor(s.at - now);
        now = s.at;
        EXPECT_NEAR(button.IconImage()->GetAlpha(), s.alpha, 0.08) << "fade-in at " << s.at;
    }
    // Each next cycle shows the other icon.
    for (int cycle = 0; cycle < 3; ++cycle) UntilIconChanges(button, button.IconImage()->GetSprite());
    const auto changes = IconChanges();
    ASSERT_EQ(changes.size(), 4u);
    for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_NE(changes[i], changes[i - 1]);
    EXPECT_EQ(button.ShowingIconIndex(), changes.back());
}

TEST_F(MoreGamesTest, IconsComeFromFileAddressesOnceEachAndAFailedReadKeepsTheLastIcon) {
    const std::string good = Png("good.png", 6, 2);
    const std::string bad = (temp / "bad.png").string();
    // The file exists and can be read, so this is a failure to decode, not a missing file.
    std::ofstream(bad) << "not a picture";
    UseIcons({good, bad});
    auto& button = MakeButton();
    Frames(1, kDt);
    // 22.4 s is enough for at least four cycles. As two icons alternate, each comes up at least
    // twice, which is what gives the cache something to prove.
    RunFor(4 * 5.6);
    ASSERT_GE(IconChanges().size(), 4u);
    // Only the picture that could be decoded is kept; the bad one leaves no entry.
    ASSERT_EQ(button.IconSprites().size(), 1u);
    EXPECT_EQ(button.IconSprites().front().path, good);
    const engine::Sprite* icon = button.IconSprites().front().sprite.Get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetRect().width, 6.0f);
    EXPECT_EQ(icon->GetRect().height, 2.0f);
    EXPECT_EQ(icon->Pivot(), engine::Vector2(0.5f, 0.5f));
    // Whichever icon had the latest turn, the good picture is still on show, because a failed read
    // does not clear the image.
    EXPECT_EQ(button.IconImage()->GetSprite(), icon);
    EXPECT_TRUE(log.Contains("####LoadIconByWWW:file://" + good));
    EXPECT_TRUE(log.Contains("####LoadIconByWWW: 成功加载Icon精灵"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "####LoadIconByWWW, error:"));
    // The good file was requested once; later cycles took it from the cache.
    std::size_t goodReads = 0;
    // The whole line must match, so the other messages with the same beginning are not counted.
    for (const auto& line : log.Texts()) goodReads += line == "####LoadIconByWWW:file://" + good ? 1 : 0;
    EXPECT_EQ(goodReads, 1u);
}

TEST_F(MoreGamesTest, OneIconShowsWithoutFadingAndTheCycleEndsAfterFiveSeconds) {
    UseIcons({Png("only.png", 4, 4)});
    auto& button = MakeButton();
    UntilIconChanges(button, nullptr);
    EXPECT_EQ(button.IconImage()->GetAlpha(), 1.0f);
    EXPECT_TRUE(button.IconImage()->raycastTarget);
    // Twelve seconds would hold two more turns of five, yet the single index 0 is reported once:
    // with one icon the cycle does not repeat.
    RunFor(12.0);
    EXPECT_EQ(IconChanges(), std::vector<int>{0});
    EXPECT_TRUE(log.Contains(">>>>>>The random index is: 0"));
}

TEST_F(MoreGamesTest, AClickOpensTheStorePageOfTheIconOnShowUnlessAnIndexHandlerTakesIt) {
    struct Case {
        const char* name;
        std::vector<std::string> icons;
        bool indexHandler;
        int index;  // -1: whatever icon is on show
        bool reachesDevice;
    };
    const std::string a = Png("a.png", 4, 4);
    const std::string b = Png("b.png", 4, 4);
    // With no icon chosen the click still reaches the device and falls back to index 0. A
    // subscriber to the event with an index takes the click over: no native call, no plain event
    // and no sound.
    const Case cases[] = {
        {"icon on show", {a, b}, false, -1, true},
        {"no icon chosen yet", {}, false, 0, true},
        {"index handler set", {a, b}, true, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseIcons(c.icons, R"({"store_pages": ["https://store.example.org/a", "https://store.example.org/b"]})");
        auto& cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<engine::Camera>();
        auto& button = MakeButton();
        // 4410 samples at 44100 per second make a sound of 0.1 s.
        auto& clip = engine::AssetStore::Create<engine::AudioClip>("click", std::vector<float>(4410, 0.5f), 1, 44100);
        button.clickSound = &clip;
        int clicked = 0;
        std::vector<int> withIndex;
        button.OnMoreGameButtonClicked.Subscribe([&] { ++clicked; });
        if (c.indexHandler) button.OnMoreGameButtonClickedWithIndex.Subscribe([&](int i) { withIndex.push_back(i); });
        if (c.icons.empty()) {
            Frames(1, kDt);
        } else {
            UntilIconChanges(button, nullptr);
        }
        // The first icon is picked at random, so the expected page is taken from the button
        // itself.
        const int index = c.index < 0 ? button.ShowingIconIndex() : c.index;
        // Showing the button has already made native calls; clearing them leaves only what the
        // click causes.
        Journal().Clear();
        button.IconImage()->GetSceneObject().GetComponent<engine::Button>()->onClick.Invoke();
        Frames(1, kDt);

        const auto calls = Journal().Calls("clickedMoreGameButton");
        const auto opened = Journal().Entries("device");
        if (c.reachesDevice) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls.front()["args"][0], index);
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened.front()["event"], "store");
            EXPECT_EQ(opened.front()["url"], index == 0 ? "https://store.example.org/a" : "https://store.example.org/b");
            EXPECT_EQ(clicked, 1);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(clicked, 0);
            EXPECT_EQ(withIndex, std::vector<int>{index});
        }
        // The sound plays from a temporary object with this name, so its presence tells whether
        // the click was heard.
        EXPECT_EQ(engine::ObjectLookup::FindByName("One shot audio") != nullptr, c.reachesDevice);
        EXPECT_TRUE(log.Contains(">>>>>>>>>>>>>>Clicked More Game Button, index2:" + std::to_string(index)));

        // The button's parent is the canvas, so this removes the whole hierarchy. A leftover sound
        // object would be found by the next case and spoil its check.
        engine::Destroy(button.GetTransform().Parent()->GetSceneObject());
        engine::Destroy(cameraObject);
        if (auto* sound = engine::ObjectLookup::FindByName("One shot audio")) engine::Destroy(*sound);
        Frames(1, kDt);
        // The button and the sound refer to the clip, so it is released only after they were
        // destroyed and a frame has run.
        engine::AssetStore::Destroy(clip.GetInstanceId());
    }
}

TEST_F(MoreGamesTest, TheMoreGamesPageReportsItsComingAndGoingThroughTheButton) {
    // The picture path given here replaces the generated one, so the button has neither icons nor
    // a front picture.
    UseIcons({}, R"({"button_image": "/no/such/picture.png"})");
    auto& button = MakeButton();
    std::vector<std::string> heard;
    button.OnMoreGameAppear.Subscribe([&] { heard.push_back("appear"); });
    button.OnMoreGameDisappear.Subscribe([&] { heard.push_back("disappear"); });
    Frames(1, kDt);
    // The holder was created as "More games"; the script renames its object, because device
    // callbacks find their target by name. The last check of this test confirms that the same name
    // was registered.
    EXPECT_EQ(button.GetSceneObject().Name(), "[MoreGameButton]");
    const auto shown = Journal().Calls("sendEventByMap");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()["args"][0], "moregame_show");
    EXPECT_EQ(shown.front()["args"][1]["value"], (nlohmann::json{{"show", "yes"}}));
    // Without a button picture the front stays hidden and the background clear.
    EXPECT_FALSE(button.FrontImage()->Enabled());
    EXPECT_EQ(button.BackgroundImage()->GetAlpha(), 0.0f);
    EXPECT_TRUE(log.Contains(">>>>>>LoadFromLocal----: /no/such/picture.png"));
    hub::PluginManager::Instance()->moreGame().show(hub::MGAT_BOUNCE);
    // Three seconds leave room for the page to appear and to go away again, in that order.
    RunFor(3.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"appear", "disappear"}));
    EXPECT_TRUE(log.Contains(">>>>>>OnMoreGameDidAppear"));
    EXPECT_TRUE(log.Contains(">>>>>>OnMoreGameDidDisappear"));
    const auto registered = Journal().Calls("setGameObjName");
    ASSERT_FALSE(registered.empty());
    EXPECT_EQ(registered.back()["args"][0], "[MoreGameButton]");
}

TEST_F(MoreGamesTest, DisablingStopsTheCycleAndEnablingShowsAgainFromTheStart) {
    UseIcons({Png("a.png", 4, 4), Png("b.png", 4, 4)});
    auto& button = MakeButton();
    UntilIconChanges(button, nullptr);
    button.GetSceneObject().SetActive(false);
    // Disabling resets the index to -1, so the button no longer claims an icon on show.
    EXPECT_EQ(button.ShowingIconIndex(), -1);
    RunFor(12.0);
    EXPECT_EQ(IconChanges().size(), 1u);
    // The id is kept instead of the pointer, because the sprite will be freed and only its id can
    // still be compared and looked up afterwards.
    const engine::InstanceId picture = button.FrontImage()->GetSprite()->GetInstanceId();
    button.GetSceneObject().SetActive(true);
    Frames(1, kDt);
    // One frame after enabling a new index has already been reported, so the cycle restarts at
    // once and does not resume an old wait.
    EXPECT_EQ(IconChanges().size(), 2u);
    // The show decoded the button picture again; the one before is freed, not piled up.
    EXPECT_NE(button.FrontImage()->GetSprite()->GetInstanceId(), picture);
    EXPECT_FALSE(engine::AssetStore::Contains(picture));
    EXPECT_TRUE(log.Contains("===MoreGameButton: OnDisable==="));
    EXPECT_TRUE(log.Contains("===MoreGameButton: OnEnable==="));
}

TEST_F(MoreGamesTest, InTheEditorTheLocalConfigurationCyclesThroughPackagedIcons) {
    engine::Application::SetPlatform(engine::Platform::Editor);
    const auto resources = engine::BuiltinResources::Root();
    // The configuration names these pictures without the ".png" ending, as "moregame/btn", and the
    // loader finds them below the resource root.
    Png("moregame/btn.png", 8, 8, resources);
    Png("moregame/a.png", 4, 4, resources);
    Png("moregame/b.png", 2, 6, resources);
    const std::string text = R"({"btn_img": "moregame/btn",
        "apps": [{"url": "u1", "icon": "moregame/a"}, {"url": "u2", "icon": "moregame/missing"}, {"url": "u3", "icon": "moregame/b"}]})";
    auto& config = engine::AssetStore::Create<engine::TextAsset>(
        "config", std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
                                         reinterpret_cast<const std::byte*>(text.data() + text.size())));
    auto& button = MakeButton();
    // The configuration must be set before the first frame, when the button reads it.
    button.configFile = &config;
    Frames(1, kDt);
    ASSERT_NE(button.FrontImage()->GetSprite(), nullptr);
    EXPECT_EQ(button.FrontImage()->GetSprite()->Pivot(), engine::Vector2(0.285f, 0.285f));
    // Each app has its 5 s turn; the missing icon leaves the one before on show. Icon sizes
    // tell the pictures apart.
    struct Turn {
        double at;
        float width;
        int clickIndex;
    };
    // The samples are 5.5 s apart, so each falls inside the next turn. The widths 4, 4, 2, 4 show
    // picture a, a kept over the missing one, b, and a again after the wrap. The click index
    // follows the turn and not the picture: at 6.5 s it is 1 although a is still visible.
    const Turn turns[] = {{1.0, 4.0f, 0}, {6.5, 4.0f, 1}, {12.0, 2.0f, 2}, {17.5, 4.0f, 0}};
    double now = 0.0;
    for (const auto& turn : turns) {
        RunFor(turn.at - now);
        now = turn.at;
        const engine::Sprite* icon = button.IconImage()->GetSprite();
        ASSERT_NE(icon, nullptr) << turn.at;
        EXPECT_EQ(icon->GetRect().width, turn.width) << turn.at;
        EXPECT_EQ(icon->Pivot(), engine::Vector2(1.0f, 1.0f));
        button.OnIconClicked();
        EXPECT_TRUE(log.Contains(">>>>>>>>>>>>>>Clicked More Game Button, index:" + std::to_string(turn.clickIndex))) << turn.at;
    }
    // Even the clicks made no native call: in the editor the local configuration replaces the
    // device.
    EXPECT_TRUE(Journal().Calls().empty());
    engine::Destroy(button.GetTransform().Parent()->GetSceneObject());
    Frames(1, kDt);
    // The button holds a plain pointer to the configuration, so the asset is released only after
    // the button is gone.
    engine::AssetStore::Destroy(config.GetInstanceId());
}

TEST_F(MoreGamesTest, ThePackagedButtonIsPlacedAtTheOriginAtItsOwnScale) {
    // Before the template exists, the call returns null instead of an empty object.
    EXPECT_EQ(MoreGameButton::ShowMoreGameBtn(), nullptr);
    std::filesystem::create_directories(engine::BuiltinResources::Root());
    // The template has a different name, an offset position and a scale of 2, so the checks below
    // show that all three are overwritten: the object gets the button's name, the origin and scale
    // 1.
    std::ofstream(engine::BuiltinResources::Root() / "[MoreGameButton].template.json")
        << R"({"format": "kbnd-template", "version": 1, "root": {"name": "Promo", "position": [3, 4, 5], "scale": [2, 2, 2],
               "components": [{"type": "MoreGameButton"}], "children": [{"name": "BgImage"}]}})";
    engine::SceneObject* shown = MoreGameButton::ShowMoreGameBtn();
    ASSERT_NE(shown, nullptr) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(shown->Name(), "[MoreGameButton]");
    EXPECT_EQ(shown->GetTransform().LocalPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(shown->GetTransform().LocalScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_NE(shown->GetComponent<MoreGameButton>(), nullptr);
    Frames(1, kDt);
    // The template has no front image and no icon child; the button must still get through its
    // first frame and log its start.
    EXPECT_TRUE(log.Contains(">>>>>>Start"));
}

}  // namespace
