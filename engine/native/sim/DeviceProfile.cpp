/*
 * Builds a device profile by laying a JSON text over built-in defaults. Load reads the file and
 * passes its text to Parse, which starts from Default and lets ReadSections overwrite the fields
 * the JSON names. JSON objects with fixed keys are read through an ObjectReader, which remembers
 * the keys that were asked for and reports the rest when it is destroyed. A bad value doesn't stop
 * the reading: it adds a line to one shared problem list, and the field keeps its earlier value or
 * the list entry is dropped.
 */
#include "engine/native/sim/DeviceProfile.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace engine::native::sim {

namespace {

using nlohmann::json;

// Reads one JSON object: typed fields into targets, wrong types and unknown keys reported.
class ObjectReader {
public:
    // Keeps references to the object and the problem list, so both must outlive the reader. The
    // path is the prefix for messages and is empty at the top level.
    ObjectReader(const json& object, std::string path, std::vector<std::string>& problems)
        : object_(object), path_(std::move(path)), problems_(problems) {}
    ~ObjectReader() {
        // Runs after the fields were read, so a key that no call asked for is taken as unknown. A
        // function that returns early must have looked up its keys first, or valid ones are
        // reported here.
        for (const auto& [key, value] : object_.items()) {
            if (!used_.contains(key)) Problem(Key(key), "unknown key");
        }
    }
    // A copy would report the same unknown keys a second time.
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    const json* Find(const std::string& key) {
        // Marks the key as known even when its value turns out to be wrong, so a wrong type gives
        // one problem and not an unknown key as well. Asking twice for the same key does no harm.
        used_.insert(key);
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    std::string Key(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    // Takes the full dotted path, not the bare key: callers pass the key through Key first or
    // write the path out. The reader for "ads" turns "banner" into "ads.banner".
    void Problem(const std::string& key, const std::string& what) { problems_.push_back("device profile: " + key + ": " + what); }
    std::vector<std::string>& Problems() { return problems_; }

    void Bool(const std::string& key, bool& target) {
        // A missing key or a wrong type leaves the target as it was, which is how the defaults
        // survive. Integer, Real and Text keep to the same rule.
        if (const json* value = Find(key)) {
            if (value->is_boolean()) target = value->get<bool>();
            else Problem(Key(key), "expected true or false");
        }
    }
    template <class Int>
    void Integer(const std::string& key, Int& target) {
        if (const json* value = Find(key)) {
            // Goes by how the number was written: 3 passes, while 3.0 is parsed as a
            // floating-point value and refused.
            if (value->is_number_integer()) target = value->get<Int>();
            else Problem(Key(key), "expected a whole number");
        }
    }
    template <class Number>
    void Real(const std::string& key, Number& target) {
        if (const json* value = Find(key)) {
            // Whole numbers pass here too, so 2 and 2.0 are both accepted.
            if (value->is_number()) target = value->get<Number>();
            else Problem(Key(key), "expected a number");
        }
    }
    void Text(const std::string& key, std::string& target) {
        if (const json* value = Find(key)) {
            if (value->is_string()) target = value->get<std::string>();
            else Problem(Key(key), "expected a text");
        }
    }
    // A text, or any other JSON value written out as its JSON text.
    void TextOrJson(const std::string& key, std::string& target) {
        // Lets a profile hold a payload as plain JSON instead of an escaped string: the object
        // {"a":1} becomes the text {"a":1}, while the string "x" becomes x without its quotes.
        if (const json* value = Find(key)) target = value->is_string() ? value->get<std::string>() : value->dump();
    }
    void TextList(const std::string& key, std::vector<std::string>& target) {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_array()) return Problem(Key(key), "expected a list of texts");
        // Cleared only once the value is known to be a list, so a wrong type keeps the old entries
        // while an empty list removes them. In ["a", 3] the 3 is reported and "a" is kept.
        target.clear();
        for (const auto& item : *value) {
            if (item.is_string()) target.push_back(item.get<std::string>());
            else Problem(Key(key), "expected a list of texts");
        }
    }
    // A nested object; nullopt (with a problem) when the key holds something else.
    const json* Object(const std::string& key) {
        const json* value = Find(key);
        // A JSON null is refused here as well; keys for which null has a meaning use Find instead.
        if (value && !value->is_object()) {
            Problem(Key(key), "expected an object");
            return nullptr;
        }
        return value;
    }

private:
    const json& object_;
    std::string path_;
    std::vector<std::string>& problems_;
    std::set<std::string> used_;
};

void ReadDelay(const json& value, const std::string& path, Delay& target, std::vector<std::string>& problems) {
    if (!value.is_object()) {
        // Written straight to the list, since a reader needs an object to work on.
        problems.push_back("device profile: " + path + ": expected {\"frames\": n} or {\"seconds\": s}");
        return;
    }
    ObjectReader reader(value, path, problems);
    // Both keys are looked up before deciding, so that neither is reported as unknown when the
    // other is used.
    const json* frames = reader.Find("frames");
    const json* seconds = reader.Find("seconds");
    // True when both keys are given or neither is. The target then keeps its value.
    if ((frames != nullptr) == (seconds != nullptr)) {
        reader.Problem(path, "give exactly one of \"frames\" and \"seconds\"");
    } else if (frames) {
        // Zero is accepted and stored as it is; CallbackScheduler raises a frame count below one
        // to one when it schedules.
        if (frames->is_number_integer() && frames->get<int>() >= 0) target = Delay::Frames(frames->get<int>());
        else reader.Problem(path + ".frames", "expected a whole number of at least 0");
    } else if (seconds->is_number() && seconds->get<double>() >= 0.0) {
        target = Delay::Seconds(seconds->get<double>());
    } else {
        reader.Problem(path + ".seconds", "expected a number of at least 0");
    }
}

void DelayField(ObjectReader& reader, const std::string& key, Delay& target) {
    // Passing on the full path and the same problem list lets a nested message name its exact
    // place, as in "permissions.delay.frames".
    if (const json* value = reader.Find(key)) ReadDelay(*value, reader.Key(key), target, reader.Problems());
}

// A delay, or null for none.
void OptionalDelayField(ObjectReader& reader, const std::string& key, std::optional<Delay>& target) {
    const json* value = reader.Find(key);
    if (!value) return;
    if (value->is_null()) {
        target.reset();
        return;
    }
    // Works on a copy so that an error can't turn an empty optional into a delay. The starting
    // value doesn't survive: ReadDelay either sets it or adds a problem.
    Delay delay = target.value_or(Delay::Frames(1));
    const std::size_t before = reader.Problems().size();
    ReadDelay(*value, reader.Key(key), delay, reader.Problems());
    // The reader inside ReadDelay is gone by now, so its unknown keys count as well: {"frames": 2,
    // "x": 1} leaves the target unchanged, though a plain DelayField would take the 2.
    if (reader.Problems().size() == before) target = delay;
}

std::filesystem::path Resolve(const std::filesystem::path& baseDir, const std::string& path) {
    // An empty path stays empty rather than turning into the base directory. With the base
    // "profiles", "a.png" becomes "profiles/a.png"; an absolute path is kept.
    if (path.empty() || baseDir.empty()) return path;
    std::filesystem::path candidate(path);
    return candidate.is_absolute() ? candidate : baseDir / candidate;
}

void ReadReactions(const json& value, DeviceProfile& profile, std::vector<std::string>& problems) {
    for (const auto& [method, list] : value.items()) {
        const std::string path = "reactions." + method;
        std::vector<Reaction> reactions;
        // A single object is wrapped as a list of one, so both forms go through the same loop. The
        // copy lives as long as the loop, which the readers' references rely on.
        const json items = list.is_array() ? list : json::array({list});
        for (const auto& item : items) {
            if (!item.is_object()) {
                problems.push_back("device profile: " + path + ": expected an object or a list of objects");
                continue;
            }
            ObjectReader reader(item, path, problems);
            Reaction reaction;
            reader.Text("class", reaction.className);
            reader.Text("callback", reaction.callback);
            reader.TextOrJson("payload", reaction.payload);
            if (const json* target = reader.Find("target")) {
                if (target->is_string()) reaction.target = target->get<std::string>();
                else reader.Problem(path + ".target", "expected a text");
            }
            DelayField(reader, "delay", reaction.delay);
            reader.Bool("needs_network", reaction.needsNetwork);
            // Checked after the other fields so that their problems are reported too and their
            // keys count as known.
            if (reaction.callback.empty()) {
                reader.Problem(path, "a reaction needs a \"callback\"");
                continue;
            }
            reactions.push_back(std::move(reaction));
        }
        // Replaces what Default set for this method, even when no item was usable. An empty list
        // is the way to leave a method without reactions.
        profile.reactions[method] = std::move(reactions);
    }
}

void ReadAdType(const json& value, const std::string& path, AdTypeProfile& target, std::vector<std::string>& problems) {
    ObjectReader reader(value, path, problems);
    reader.Bool("available", target.available);
    reader.Real("show_seconds", target.showSeconds);
    OptionalDelayField(reader, "load_delay", target.loadDelay);
    reader.TextList("load_errors", target.loadErrors);
    OptionalDelayField(reader, "click_delay", target.clickDelay);
    if (const json* close = reader.Find("close_seconds")) {
        // Filled inside the condition below, after the type check that makes the conversion valid.
        // A null clears the close time, while a missing key keeps the default.
        double seconds = 0.0;
        if (close->is_null()) {
            target.closeSeconds.reset();
        } else if (close->is_number() && (seconds = close->get<double>()) >= 0.0) {
            target.closeSeconds = seconds;
        } else {
            reader.Problem(path + ".close_seconds", "expected a number of seconds of at least 0, or null");
        }
    }
    const json* answers = reader.Find("answers");
    // The answers come last because this return ends the function; a field read further down would
    // be skipped for profiles without them.
    if (!answers) return;
    if (!answers->is_array()) return reader.Problem(path + ".answers", "expected a list");
    target.answers.clear();
    for (const auto& item : *answers) {
        AdAnswer answer;
        if (item.is_boolean()) {
            // A bare true or false is short for an object that gives only "accept".
            answer.accept = item.get<bool>();
        } else if (item.is_object()) {
            ObjectReader answerReader(item, path + ".answers", problems);
            answerReader.Bool("accept", answer.accept);
            answerReader.Text("error", answer.error);
            answerReader.Bool("skipped", answer.skipped);
        } else {
            reader.Problem(path + ".answers", "each answer is true, false or an object");
            continue;
        }
        target.answers.push_back(std::move(answer));
    }
}

void ReadNetworkChanges(ObjectReader& network, std::vector<NetworkChange>& target) {
    const json* changes = network.Find("changes");
    if (!changes) return;
    const std::string path = network.Key("changes");
    if (!changes->is_array()) return network.Problem(path, "expected a list of {\"at\", \"reachable\", \"wifi\"}");
    target.clear();
    for (const auto& item : *changes) {
        if (!item.is_object()) {
            network.Problem(path, "each change is an object");
            continue;
        }
        ObjectReader reader(item, path, network.Problems());
        NetworkChange change;
        // Only tests that the key is there. A malformed delay is reported by DelayField, and the
        // entry is still kept with its default time.
        const bool timed = reader.Find("at") != nullptr;
        DelayField(reader, "at", change.at);
        reader.Bool("reachable", change.reachable);
        // Wifi follows reachable unless it is given: {"reachable": false} also turns wifi off.
        // This has to stay between the two reads, or it would use the wrong value or overwrite the
        // given one.
        change.wifi = change.reachable;
        reader.Bool("wifi", change.wifi);
        if (timed) target.push_back(change);
        else reader.Problem(path, "a change needs \"at\"");
    }
}

void ReadLifecycle(const json& value, DeviceProfile& profile, std::vector<std::string>& problems) {
    ObjectReader reader(value, "lifecycle", problems);
    reader.Text("foreground_target", profile.foregroundTarget);
    const json* pauses = reader.Find("pauses");
    // As with the ad answers, the list has to be read last because of this return.
    if (!pauses) return;
    if (!pauses->is_array()) return reader.Problem("lifecycle.pauses", "expected a list of {\"at\", \"away\"}");
    // The given list replaces the earlier pauses instead of adding to them.
    profile.pauses.clear();
    for (const auto& item : *pauses) {
        if (!item.is_object()) {
            reader.Problem("lifecycle.pauses", "each pause is an object");
            continue;
        }
        ObjectReader pauseReader(item, "lifecycle.pauses", problems);
        AppPause pause;
        const bool timed = pauseReader.Find("at") != nullptr;
        DelayField(pauseReader, "at", pause.at);
        DelayField(pauseReader, "away", pause.away);
        // An entry without "at" is read in full before it is dropped, so its other mistakes are
        // reported too.
        if (timed) profile.pauses.push_back(pause);
        else pauseReader.Problem("lifecycle.pauses", "a pause needs \"at\"");
    }
}

void ReadUserDataNotice(ObjectReader& user, std::optional<UserDataNotice>& target) {
    const json* value = user.Find("data_notice");
    if (!value) return;
    if (value->is_null()) {
        target.reset();
        return;
    }
    if (!value->is_object()) return user.Problem("user.data_notice", "expected {\"delay\", \"payload\"} or null");
    ObjectReader reader(*value, "user.data_notice", user.Problems());
    // Built from scratch and not from the current notice: a missing delay means one frame, and a
    // missing payload means an empty text.
    UserDataNotice notice{Delay::Frames(1), {}};
    const std::size_t before = user.Problems().size();
    DelayField(reader, "delay", notice.delay);
    reader.TextOrJson("payload", notice.payload);
    // A bad delay drops the new notice and keeps the old one. Unknown keys of the notice itself
    // are reported only when its reader is destroyed, after this test, so they don't stop it.
    if (user.Problems().size() == before) target = std::move(notice);
}

void ReadAds(const json& value, DeviceProfile& profile, std::vector<std::string>& problems) {
    ObjectReader reader(value, "ads", problems);
    const std::pair<const char*, int> types[] = {{"banner", kBannerAd},           {"interstitial", kInterstitialAd},
                                                 {"cross_promo", kCrossPromoAd}, {"rewarded", kRewardedAd},
                                                 {"native", kNativeAd}};
    for (const auto& [name, type] : types) {
        // Default has made an entry for each of these types, so fields left out of the JSON keep
        // their built-in values.
        if (const json* entry = reader.Object(name)) ReadAdType(*entry, reader.Key(name), profile.ads[type], problems);
    }
    DelayField(reader, "expand_delay", profile.adExpandDelay);
    if (const json* reward = reader.Object("reward")) {
        ObjectReader rewardReader(*reward, "ads.reward", problems);
        rewardReader.Text("item_name", profile.rewardItem);
        rewardReader.Integer("amount", profile.rewardAmount);
    }
}

void ReadSections(const json& root, const std::filesystem::path& baseDir, DeviceProfile& p, std::vector<std::string>& problems) {
    // Lives to the end of the function, so unknown top-level keys are reported after the problems
    // of the sections, whose readers end with their own blocks.
    ObjectReader reader(root, "", problems);
    reader.Bool("test_mode", p.testMode);
    reader.Bool("in_china", p.inChina);
    reader.Text("country_code", p.countryCode);
    reader.TextOrJson("server_list", p.serverList);
    if (const json* network = reader.Object("network")) {
        ObjectReader r(*network, "network", problems);
        r.Bool("reachable", p.networkReachable);
        r.Bool("wifi", p.wifi);
        ReadNetworkChanges(r, p.networkChanges);
    }
    // Uses Find because null has a meaning here: it clears the root. A text is taken as it stands,
    // without joining it to the base directory.
    if (const json* storage = reader.Find("storage_root")) {
        if (storage->is_null()) p.storageRoot.reset();
        else if (storage->is_string()) p.storageRoot = storage->get<std::string>();
        else reader.Problem("storage_root", "expected a text or null");
    }
    if (const json* app = reader.Object("app")) {
        ObjectReader r(*app, "app", problems);
        r.Text("name", p.appName);
        r.Text("icon_path", p.appIconPath);
        r.Integer("store_code", p.storeCode);
        r.Text("store_name", p.storeName);
        r.Text("privacy_url", p.privacyUrl);
        r.Text("term_of_use_url", p.termOfUseUrl);
        r.Text("contact_us_url", p.contactUsUrl);
    }
    if (const json* device = reader.Object("device")) {
        ObjectReader r(*device, "device", problems);
        r.Bool("tablet", p.tablet);
        r.Real("density_scale", p.densityScale);
        r.Integer("free_space", p.freeSpace);
        r.Integer("asset_file_count", p.assetFileCount);
        r.Text("language", p.language);
        r.Text("graphics_interface", p.graphicsInterface);
        r.Text("graphics_vendor", p.graphicsVendor);
        r.Integer("graphics_vendor_id", p.graphicsVendorId);
        r.Integer("graphics_memory_mb", p.graphicsMemoryMB);
        r.Integer("system_memory_mb", p.systemMemoryMB);
        r.Integer("processor_count", p.processorCount);
        r.TextList("quality_levels", p.qualityLevelNames);
    }
    if (const json* user = reader.Object("user")) {
        ObjectReader r(*user, "user", problems);
        r.TextOrJson("data", p.userData);
        r.Text("id", p.userId);
        r.Bool("logged_in", p.loggedIn);
        r.Bool("system_notifications", p.systemNotifications);
        r.Bool("user_notifications", p.userNotifications);
        r.Bool("rated", p.rated);
        ReadUserDataNotice(r, p.userDataNotice);
    }
    reader.Text("common_value", p.commonValue);
    reader.TextList("common_values", p.commonValues);
    if (const json* analytics = reader.Object("analytics")) {
        ObjectReader r(*analytics, "analytics", problems);
        r.Bool("debug_mode", p.analyticsDebugMode);
    }
    if (const json* banner = reader.Object("banner")) {
        ObjectReader r(*banner, "banner", problems);
        r.Integer("width", p.bannerWidth);
        r.Integer("height", p.bannerHeight);
    }
    if (const json* ads = reader.Object("ads")) ReadAds(*ads, p, problems);
    if (const json* permissions = reader.Object("permissions")) {
        ObjectReader r(*permissions, "permissions", problems);
        r.Integer("denied", p.deniedPermissions);
        DelayField(r, "delay", p.permissionDelay);
    }
    if (const json* microphone = reader.Object("microphone")) {
        ObjectReader r(*microphone, "microphone", problems);
        DelayField(r, "interval", p.microphoneInterval);
        if (const json* series = r.Find("series")) {
            if (series->is_array()) {
                p.microphoneSeries.clear();
                // Stored as text either way, like the built-in series, so an entry may be written
                // as a plain JSON object.
                for (const auto& item : *series) p.microphoneSeries.push_back(item.is_string() ? item.get<std::string>() : item.dump());
            } else {
                r.Problem("microphone.series", "expected a list");
            }
        }
    }
    if (const json* more = reader.Object("more_games")) {
        ObjectReader r(*more, "more_games", problems);
        r.TextList("icons", p.moreGameIcons);
        // Runs once per Parse on a fresh profile, so a relative path is joined to the base
        // directory a single time.
        for (auto& icon : p.moreGameIcons) icon = Resolve(baseDir, icon).string();
        r.TextList("store_pages", p.moreGameStorePages);
        // Pairs each key with the field it fills, so that the four paths are read and resolved in
        // the same way.
        for (auto [key, target] : {std::pair{"button_image", &p.buttonImage}, std::pair{"default_app_icon", &p.defaultAppIcon},
                                   std::pair{"first_app_icon", &p.firstAppIcon},
                                   std::pair{"small_button_image", &p.smallButtonImage}}) {
            r.Text(key, *target);
            *target = Resolve(baseDir, *target).string();
        }
        DelayField(r, "download_delay", p.iconsDownloadDelay);
        r.Real("page_seconds", p.moreGamesPageSeconds);
    }
    if (const json* ios = reader.Object("ios")) {
        ObjectReader r(*ios, "ios", problems);
        r.Integer("signed_in", p.iosSignedIn);
        r.Bool("finished_sign_in", p.iosFinishedSignIn);
        r.TextList("installed_apps", p.iosInstalledApps);
        r.Bool("greater_ios_14", p.iosGreater14);
        r.Bool("is_phone", p.iosIsPhone);
    }
    if (const json* lifecycle = reader.Object("lifecycle")) ReadLifecycle(*lifecycle, p, problems);
    if (const json* reactions = reader.Object("reactions")) ReadReactions(*reactions, p, problems);
    if (const json* failures = reader.Find("failures")) {
        if (!failures->is_array()) {
            reader.Problem("failures", "expected a list");
        } else {
            for (const auto& item : *failures) {
                if (!item.is_object()) {
                    reader.Problem("failures", "each failure is an object");
                    continue;
                }
                ObjectReader r(item, "failures", problems);
                Failure failure;
                r.Text("class", failure.className);
                r.Text("method", failure.method);
                r.Text("message", failure.message);
                r.Integer("times", failure.times);
                if (failure.className.empty() || failure.method.empty()) {
                    r.Problem("failures", "a failure needs \"class\" and \"method\"");
                    continue;
                }
                // For a method "foo" the text ends in "simulated failure of foo". The check above
                // has made sure that the name isn't empty.
                if (failure.message.empty()) failure.message = "java.lang.RuntimeException: simulated failure of " + failure.method;
                // Added to the list without clearing it first, unlike pauses and network changes.
                p.failures.push_back(std::move(failure));
            }
        }
    }
}

}  // namespace

DeviceProfile DeviceProfile::Default() {
    DeviceProfile profile;
    for (int type : {kBannerAd, kInterstitialAd, kCrossPromoAd, kRewardedAd}) profile.ads[type] = AdTypeProfile{};
    profile.ads[kNativeAd] = AdTypeProfile{};
    // Native ads start out unavailable; a profile switches them on with "available" under "ads"
    // and "native".
    profile.ads[kNativeAd].available = false;
    profile.microphoneSeries = {R"({"volume":-40,"error":"","state":"OK"})", R"({"volume":-12,"error":"","state":"OK"})",
                                R"({"volume":8,"error":"","state":"BLOWED"})"};
    auto react = [&](const std::string& method, std::string callback, std::string payload, Delay delay) {
        // Filled by position, so the order must match the fields of Reaction. Class and target
        // stay unset. Because this appends, two calls for one method would give it two reactions.
        profile.reactions[method].push_back(Reaction{{}, std::move(callback), std::move(payload), std::nullopt, delay, false});
    };
    react("vexaIsReady", "OnNetworkIsReady", "", Delay::Frames(2));
    react("checkAppVersion", "OnNeedUpgradeVersion", "false", Delay::Frames(2));
    react("dataManualRestore", "OnRestoreUserDataSuccessfully", "{0}", Delay::Frames(2));
    react("sendEmailAndFilePic", "OnShareSuccessed", "", Delay::Frames(2));
    react("selectImageFromAlbum", "OnPickImageFinished", "", Delay::Frames(2));
    react("doNewsBlast", "NBViewDidNotShow", "", Delay::Frames(1));
    return profile;
}

DeviceProfile DeviceProfile::Parse(std::string_view text, const std::filesystem::path& baseDir, std::vector<std::string>* problems) {
    std::vector<std::string> local;
    // Gives the code below a list to write to when the caller passed null; those problems are then
    // discarded. A caller's list is added to, not cleared.
    std::vector<std::string>& out = problems ? *problems : local;
    DeviceProfile profile = Default();
    // The false turns off exceptions: broken JSON comes back as a discarded value, which the next
    // test catches.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        out.push_back("device profile: not valid JSON; using the built-in profile");
        return profile;
    }
    // Valid JSON can still be a list or a number, and the readers need an object.
    if (!root.is_object()) {
        out.push_back("device profile: expected a JSON object; using the built-in profile");
        return profile;
    }
    ReadSections(root, baseDir, profile, out);
    return profile;
}

DeviceProfile DeviceProfile::Load(const std::filesystem::path& file, std::vector<std::string>* problems) {
    // Binary mode hands the bytes to the parser without newline conversion.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (problems) problems->push_back("device profile: cannot read " + file.string() + "; using the built-in profile");
        return Default();
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The file's folder becomes the base for relative icon and image paths. For a bare file name
    // it is empty, and Resolve then leaves those paths as they are.
    return Parse(text.str(), file.parent_path(), problems);
}

}  // namespace engine::native::sim
