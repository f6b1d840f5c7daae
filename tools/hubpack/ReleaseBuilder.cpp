/*
 * Turns a content source folder into a release for one platform and channel. Build checks the
 * options, opens a staging folder inside the output and lets one Release object work there; the
 * finished parts are then renamed into place. Run builds the hub and then the sub-apps into
 * staging/files, and derives the lists, archives and server tree from those staged files. Put
 * guards that folder: it refuses a second source for a path and records the path for its app. The
 * hub must come first, because sub-app packs are built against the catalog it fills.
 */
#include "tools/hubpack/ReleaseBuilder.hpp"

#include "distribution/packaging/ObfuscatorPackaging.hpp"
#include "tools/hubpack/BuildError.hpp"
#include "tools/hubpack/ContentRules.hpp"
#include "tools/hubpack/JsonText.hpp"
#include "tools/hubpack/PackBuilder.hpp"
#include "tools/hubpack/ZipBuilder.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <unistd.h>

namespace hub {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct SubApp {
    std::string id;
    bool shipped = false;
};

// The checked content of content.json. Only wrapVersion is required; the other members keep the
// defaults given here when their field is absent.
struct Description {
    int wrapVersion = 0;
    int resVersion = 0;
    Json config = Json::object();  // further keys of config.json
    std::vector<SubApp> subapps;
};

// Unknown fields are errors at the top level and inside a sub-app entry, so a misspelled name
// stops the build instead of being ignored. Keys below "config" are free except for the four that
// WriteConfig fills in itself.
Description ReadDescription(const fs::path& source) {
    const fs::path file = source / "content.json";
    const std::string shown = file.string();
    const Json document = ParseJsonText(ToText(ReadBinary(file)), shown);
    if (!document.is_object()) throw BuildError(shown + ": not a JSON object");
    Description description;
    for (const auto& [key, value] : document.items()) {
        if (key == "wrapVersion" || key == "resVersion") {
            if (!value.is_number_integer() || value.get<int>() < 0) {
                throw BuildError(shown + ": field \"" + key + "\" is not a whole number of 0 or more");
            }
            (key == "wrapVersion" ? description.wrapVersion : description.resVersion) = value.get<int>();
        } else if (key == "config") {
            if (!value.is_object()) throw BuildError(shown + ": field \"config\" is not an object");
            for (const auto& [name, item] : value.items()) {
                // WriteConfig lays these keys over its own fields, so a reserved name let through
                // here would replace a value the build has worked out.
                if (name == "wrapVersion" || name == "resVersion" || name == "androidLocalPro" || name == "iosLocalPro") {
                    throw BuildError(shown + ": field \"config." + name + "\" is written by the build; set it at the top level or through \"subapps\"");
                }
                description.config[name] = item;
            }
        } else if (key == "subapps") {
            if (!value.is_array()) throw BuildError(shown + ": field \"subapps\" is not an array");
            static const std::regex kId("[a-z0-9_]+");
            for (std::size_t i = 0; i < value.size(); ++i) {
                const auto& entry = value[i];
                // The quote opened here is closed by the messages below, after the member's name:
                // entry 0 with its id gives field "subapps[0].id".
                const std::string field = "field \"subapps[" + std::to_string(i) + "]";
                if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) {
                    throw BuildError(shown + ": " + field + ".id\" is missing");
                }
                SubApp app{entry["id"].get<std::string>(), false};
                // An id becomes a top folder among the published files and the stem of list and
                // archive names, so it must not meet the hub's own folders. The ending "raw" is
                // kept for raw files: a sub-app "shopraw" would share its folder with the raw
                // files of "shop".
                if (!std::regex_match(app.id, kId) || app.id == "mainapp" || app.id == "lua" || app.id.ends_with("raw")) {
                    throw BuildError(shown + ": " + field + ".id\": \"" + app.id +
                                     "\" is not a usable id (lower-case letters, digits and _; not mainapp, lua or ending in raw)");
                }
                for (const auto& [name, item] : entry.items()) {
                    if (name == "id") continue;
                    if (name != "shipped" || !item.is_boolean()) {
                        throw BuildError(shown + ": " + field + "." + name + "\" is unknown or not true/false");
                    }
                    app.shipped = item.get<bool>();
                }
                for (const auto& other : description.subapps) {
                    if (other.id == app.id) throw BuildError(shown + ": " + field + ".id\": \"" + app.id + "\" is listed twice");
                }
                description.subapps.push_back(app);
            }
        } else {
            throw BuildError(shown + ": unknown field \"" + key + "\"");
        }
    }
    // Asked of the document and not of the parsed number, because 0 is a valid wrapVersion and
    // also the default.
    if (!document.contains("wrapVersion")) throw BuildError(shown + ": field \"wrapVersion\" is missing");
    return description;
}

// The files one app installs, relative to the persistent data folder.
struct AppFiles {
    std::string id;
    // Paths with forward slashes such as "lua/x.kbnd". Put appends them and FileList sorts them,
    // so the archives and the server copy follow the sorted order.
    std::vector<std::string> files;
};

// The work of one release, meant for a single Run: the catalog, the written paths, the scripts and
// the pack count build up in the members and are not reset.
class Release {
public:
    Release(const ReleaseOptions& options, fs::path staging) : options_(options), staging_(std::move(staging)) {}

    // The steps depend on each other. Source checks come before the building, all packs and
    // scripts are staged before the first list is hashed, and the content folder is complete
    // before it is scrambled or packaged.
    ReleaseResult Run() {
        const Description description = ReadDescription(options_.source);
        // A version given in the options wins over content.json, both in the server path and in
        // the wrapVersion written to config.json.
        version_ = options_.version.value_or(description.wrapVersion);
        ContentRules::CheckFolders(options_.source, ContentRules::TopFolders());
        CheckSubAppFolders(description);
        CheckMainScript();

        AppFiles hub{"mainapp", {}};
        BuildPackFolder(options_.source / "mainapp", "mainapp", hub, true);
        BuildScripts(options_.source / "lua", hub, true);
        CopyRaw(options_.source / "mainappraw", "mainappraw", hub);
        std::vector<AppFiles> apps;
        for (const auto& sub : description.subapps) {
            AppFiles app{sub.id, {}};
            const fs::path root = options_.source / "subapps" / sub.id;
            BuildPackFolder(root / "packs", sub.id, app, false);
            BuildScripts(root / "lua", app, false);
            CopyRaw(root / "raw", sub.id + "raw", app);
            // Kept in the order of description.subapps, because the publishing loop below pairs
            // the two by index to learn whether an app ships.
            apps.push_back(std::move(app));
        }

        const fs::path content = staging_ / options_.platform / "content";
        const fs::path server = staging_ / "server" / options_.platform / options_.channel / std::to_string(version_);
        fs::create_directories(content);
        fs::create_directories(server);

        // The hub: its list, its three archives, and the probe target.
        const std::string hubList = FileList(hub);
        WriteText(content / "mainapp.txt", hubList);
        WriteText(server / "mainapp.txt", hubList);
        Archive(hub, "lua", "lua.zip", content, nullptr);
        // Of the hub's three archives this one also goes to the server tree. The single files of
        // all three folders are published there by PublishFiles.
        Archive(hub, "mainapp", "mainapp.zip", content, &server);
        Archive(hub, "mainappraw", "mainappraw.zip", content, nullptr);
        PublishFiles(hub, server);

        std::vector<std::string> shipped;
        for (std::size_t i = 0; i < apps.size(); ++i) {
            auto& app = apps[i];
            const bool ships = description.subapps[i].shipped;
            // A sub-app that is not shipped still gets its list, archives and files on the server;
            // only its copies in the content folder are left out.
            if (ships) shipped.push_back(app.id);
            const std::string list = FileList(app);
            WriteText(server / (app.id + ".txt"), list);
            if (ships) WriteText(content / (app.id + ".txt"), list);
            ArchiveApp(app, content, server, ships);
            PublishFiles(app, server);
        }
        WriteConfig(description, shipped, content);
        // This has to wait until the scripts of the hub and of all sub-apps are known, since a
        // pack may name a script from any of them.
        CheckScriptUses();
        // Name problems are collected during the build and thrown together, so one strict run
        // shows them all: two problems give "2 file names need" and a line for each.
        if (options_.strict && !nameProblems_.empty()) {
            std::string list;
            for (const auto& problem : nameProblems_) list += "\n  " + problem;
            const std::size_t count = nameProblems_.size();
            throw BuildError(std::to_string(count) + (count == 1 ? " file name needs" : " file names need") +
                             " percent-encoding in addresses (--strict):" + list);
        }

        if (options_.platform == "ios") {
            Step("scrambling the shipped archives");
            const std::vector<std::string_view> names(ObfuscatorPackaging::willEncodeFiles.begin(),
                                                      ObfuscatorPackaging::willEncodeFiles.end());
            // Only the content folder is scrambled. The server's archives were copied earlier and
            // keep the bytes that their meta files describe.
            ObfuscatorPackaging::EncodeDirectory(content.string(), names);
            // A name still ending in .zip after the call is taken as an archive that was not
            // handled, and the release fails instead of shipping it as it is.
            for (const auto& file : ListFiles(content)) {
                if (file.ends_with(".zip")) throw BuildError(file + ": could not be scrambled");
            }
        }
        ReleaseResult result;
        result.contentFolder = fs::path(options_.platform) / "content";
        result.serverRoot = fs::path("server") / options_.platform / options_.channel / std::to_string(version_);
        if (options_.androidPackage && options_.platform == "android") {
            Step("android package");
            // Packaged last, when the content folder also holds config.json. An entry such as
            // "mainapp.zip" becomes "assets/mainapp.zip".
            ZipBuilder apk;
            apk.AddTree(content, "assets/");
            apk.Write(staging_ / "android" / "package.apk");
            result.package = fs::path("android") / "package.apk";
        }
        result.version = version_;
        result.packCount = packCount_;
        // Counts everything below the version folder: single files, lists, archives and archive
        // metas.
        result.fileCount = ListFiles(server).size();
        return result;
    }

private:
    void Step(const std::string& text) {
        if (options_.progress) options_.progress(text);
    }

    void Warn(const std::string& text) {
        if (options_.warning) options_.warning(text);
    }

    // The player starts every hub with this script; a release without it starts nothing.
    void CheckMainScript() {
        const fs::path main = options_.source / "lua" / "Comm" / "Main.lua";
        std::error_code ec;
        if (!fs::is_regular_file(main, ec)) {
            throw BuildError(main.string() + ": missing file: the hub's main script (the player runs \"Comm/Main.lua\" and its Main at start)");
        }
    }

    // A script as require finds it: "Game.Box", "Game/Box" and "Game/Box.lua" are one; the
    // folder's case does not matter (its pack name is lower-cased).
    static std::string ScriptKey(std::string name) {
        // The ending must go before the dots are replaced, or "Game/Box.lua" would turn into
        // "Game/Box/lua". As it is, "Game.Box" and "Game/Box.lua" both end as "game/Box": the
        // folder is lower-cased and the script's own name keeps its case.
        if (name.ends_with(".lua")) name.resize(name.size() - 4);
        std::replace(name.begin(), name.end(), '.', '/');
        const auto slash = name.rfind('/');
        // A script without a folder has nothing to lower-case, so "Main" and "main" stay different
        // keys.
        if (slash == std::string::npos) return name;
        std::string folder = name.substr(0, slash);
        std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return std::tolower(c); });
        return folder + name.substr(slash);
    }

    void CheckScriptUses() const {
        std::map<std::string, std::string> known;  // key -> the script's own name
        // Cutting four characters is sound because BuildScripts lets in only names ending in
        // ".lua". When two scripts share a key, emplace keeps the first; the stored name serves
        // only as a suggestion in the error.
        for (const auto& script : scripts_) known.emplace(ScriptKey(script), script.substr(0, script.size() - 4));
        std::vector<std::string_view> names;
        for (const auto& [key, name] : known) names.push_back(name);
        for (const auto& use : scriptUses_) {
            // Both sides go through ScriptKey, so the spelling used in a pack need not match the
            // file's path. The first use without a match ends the build.
            if (known.contains(ScriptKey(use.script))) continue;
            std::string message = use.where + ": \"" + use.script + "\" names no script of the release";
            if (const std::string nearest = ContentRules::Nearest(use.script, names); !nearest.empty()) {
                message += " (did you mean \"" + nearest + "\"?)";
            }
            throw BuildError(message);
        }
    }

    // Compares folders and content.json in both directions: a folder that is not listed is an
    // error, and so is a listed app without its "packs" folder. With no "subapps" folder at all,
    // an empty list is fine.
    void CheckSubAppFolders(const Description& description) {
        const fs::path folder = options_.source / "subapps";
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            if (!description.subapps.empty()) throw BuildError(folder.string() + ": missing folder (content.json lists sub-apps)");
            return;
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string id = entry.path().filename().string();
            // Hidden entries and plain files directly below "subapps" are passed over; only
            // visible folders count as sub-apps.
            if (id.front() == '.' || !entry.is_directory()) continue;
            bool listed = std::any_of(description.subapps.begin(), description.subapps.end(),
                                      [&](const SubApp& app) { return app.id == id; });
            if (!listed) throw BuildError(entry.path().string() + ": not listed in content.json (field \"subapps\")");
        }
        for (const auto& app : description.subapps) {
            ContentRules::CheckFolders(folder / app.id, ContentRules::SubAppFolders());
            if (!fs::is_directory(folder / app.id / "packs", ec)) {
                throw BuildError((folder / app.id / "packs").string() + ": missing folder (sub-app \"" + app.id + "\")");
            }
        }
    }

    // One published file of `app`, built from `from` (a source file or folder).
    void Put(const std::string& relative, std::span<const std::byte> bytes, AppFiles& app, const fs::path& from) {
        // One map serves the whole release, so clashes between apps are caught too. Script packs
        // of all apps go to the shared "lua/" folder, where two script folders that yield the same
        // pack name would otherwise overwrite each other.
        if (auto [it, fresh] = written_.emplace(relative, from.string()); !fresh) {
            throw BuildError(relative + ": two sources produce this file: " + it->second + " and " + from.string());
        }
        CheckName(relative, from);
        WriteBinary(staging_ / "files" / relative, bytes);
        app.files.push_back(relative);
    }

    // Published names go into addresses; those that need percent-encoding are likely mistakes.
    void CheckName(const std::string& relative, const fs::path& from) {
        // Each part of the path is tested by itself, folders included, and the first problem ends
        // the loop, so a file is reported once at most. The warning goes out in either mode; under
        // strict, Run turns the collected problems into an error.
        for (const auto& part : fs::path(relative)) {
            const std::string problem = ContentRules::NameProblem(part.string());
            if (problem.empty()) continue;
            nameProblems_.push_back(relative + " (from " + from.string() + "): the name \"" + part.string() + "\" " + problem);
            Warn(nameProblems_.back() + "; it must be percent-encoded in addresses, so rename it unless that is meant");
            return;
        }
    }

    // Builds each visible subfolder as one pack, then a manifest of the dependencies. All settings
    // are read before the first build, because the build order comes from the dependencies of the
    // whole folder. A missing folder is an error only when `required` is set.
    void BuildPackFolder(const fs::path& folder, const std::string& packFolder, AppFiles& app, bool required) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            if (required) throw BuildError(folder.string() + ": missing folder");
            return;
        }
        std::map<std::string, fs::path> sources;
        std::map<std::string, PackSettings> settings;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') continue;
            if (!entry.is_directory()) {
                throw BuildError(entry.path().string() + ": a file outside any pack folder (each subfolder is one pack)");
            }
            // Keyed by the built pack's name, the form in which dependencies are written: folder
            // "comm" becomes "comm.kbnd".
            sources[name + ".kbnd"] = entry.path();
            settings[name + ".kbnd"] = PackSettings::Read(entry.path());
        }
        std::map<std::string, std::vector<std::string>> direct;
        for (const auto& [name, set] : settings) direct[name] = set.dependencies;
        std::set<std::string> external;
        // A sub-app may depend on the hub's "comm.kbnd", which does not lie in its own folder. The
        // lookup finds it only because Run has built the hub's packs by now.
        if (packFolder != "mainapp" && catalog_.Find("mainapp", "comm.kbnd")) external.insert("comm.kbnd");
        // The callback gives the resolver a path for a pack: its pack.json, or the whole folder
        // when the pack has no source here.
        const auto all = ResolveDependencies(direct, [&](const std::string& pack) {
            auto it = sources.find(pack);
            return it == sources.end() ? folder.string() : (it->second / "pack.json").string();
        }, external);
        // Dependencies first, so that references into them can be checked.
        std::vector<std::string> order;
        for (const auto& [pack, deps] : all) {
            for (const auto& dep : deps) {
                // If a.kbnd is listed with b.kbnd, the order becomes b, a, and b is not added
                // again at its own turn. External packs have no source here and are left out, as
                // they are built already.
                if (sources.contains(dep) && std::find(order.begin(), order.end(), dep) == order.end()) order.push_back(dep);
            }
            if (std::find(order.begin(), order.end(), pack) == order.end()) order.push_back(pack);
        }
        for (const auto& pack : order) {
            Step("pack " + packFolder + "/" + pack);
            BuiltPack built = PackBuilder::Build(sources[pack], pack, packFolder, settings[pack], catalog_);
            // Added right after its build, so that the packs later in the order find it in the
            // catalog. References to scripts are only gathered here; CheckScriptUses settles them
            // at the end.
            catalog_.Add(built.catalog);
            scriptUses_.insert(scriptUses_.end(), built.scripts.begin(), built.scripts.end());
            Put(packFolder + "/" + pack, built.bytes, app, sources[pack]);
            ++packCount_;
        }
        Step("manifest " + packFolder + "/" + packFolder);
        // The manifest has the folder's own name and no extension, for example "mainapp/mainapp".
        // It counts as a pack in the result.
        Put(packFolder + "/" + packFolder, PackBuilder::BuildManifest(packFolder, all).bytes, app, folder);
        ++packCount_;
    }

    // Makes one pack per folder of scripts. The folder is the path below `luaRoot`, so scripts
    // lying directly in the root are grouped under an empty name.
    void BuildScripts(const fs::path& luaRoot, AppFiles& app, bool hubScripts) {
        std::map<std::string, std::vector<std::string>> byFolder;
        for (const auto& file : ListFiles(luaRoot)) {
            if (!file.ends_with(".lua")) throw BuildError((luaRoot / file).string() + ": not a script (only .lua files belong in a script folder)");
            byFolder[fs::path(file).parent_path().generic_string()].push_back(file);
        }
        // ListFiles gives an empty list for a missing folder too, so a sub-app without scripts
        // simply adds nothing.
        if (byFolder.empty()) return;
        engine::FolderManifest::DependencyMap manifest;
        for (const auto& [folder, files] : byFolder) {
            const std::string pack = PackBuilder::ScriptPackName(folder);
            // "lua/lua.kbnd" is left to the hub; a sub-app producing that name would clash with it
            // in the shared folder.
            if (!hubScripts && pack == "lua.kbnd") {
                throw BuildError((luaRoot / files.front()).string() + ": sub-app scripts belong in a folder of their own");
            }
            Step("scripts lua/" + pack);
            Put("lua/" + pack, PackBuilder::BuildScripts(luaRoot, files, pack, "lua").bytes, app, luaRoot / folder);
            // Stored relative to their own root, so hub and sub-app scripts are looked up in one
            // common set of names.
            scripts_.insert(scripts_.end(), files.begin(), files.end());
            // Script packs are entered without dependencies.
            manifest[pack] = {};
            ++packCount_;
        }
        // Only the hub writes "lua/lua", and it names the hub's script packs alone. For a sub-app
        // the collected manifest is dropped.
        if (hubScripts) {
            Put("lua/lua", PackBuilder::BuildManifest("lua", manifest).bytes, app, luaRoot);
            ++packCount_;
        }
    }

    // Copies raw files byte for byte below `target`. JSON files are checked first, so broken text
    // stops the build, but the published bytes are the source's own.
    void CopyRaw(const fs::path& folder, const std::string& target, AppFiles& app) {
        for (const auto& file : ListFiles(folder)) {
            auto bytes = ReadBinary(folder / file);
            std::string extension = fs::path(file).extension().string();
            // Lower-cased so that "Table.JSON" is checked like "table.json".
            std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
            if (extension == ".json") CheckJsonText(ToText(bytes), (folder / file).string());
            Put(target + "/" + file, bytes, app, folder / file);
        }
    }

    // Gives one "path|md5" line per file. The hashes are taken from the staged files, the same
    // ones that the archives and the server tree are filled from, so those must not change after
    // this point.
    std::string FileList(AppFiles& app) {
        std::sort(app.files.begin(), app.files.end());
        std::string list;
        for (const auto& file : app.files) list += file + "|" + Md5Hex(ReadBinary(staging_ / "files" / file)) + "\n";
        return list;
    }

    void WriteText(const fs::path& path, const std::string& text) { WriteBinary(path, ToBytes(text)); }

    // An archive of the app's files below `top`; with a server folder also there with its meta.
    void Archive(const AppFiles& app, const std::string& top, const std::string& name, const fs::path& content,
                 const fs::path* server) {
        ZipBuilder zip;
        // The folder entry is there even if no file matches, so the archive is never without
        // entries; libzip does not keep an empty archive on closing.
        zip.AddFolder(top + "/");
        for (const auto& file : app.files) {
            // The slash matters: "mainapp/" does not match "mainappraw/a.png", while "mainapp"
            // alone would. Entries keep the top folder in their names.
            if (file.starts_with(top + "/")) zip.AddFileFrom(file, staging_ / "files" / file);
        }
        WriteZip(zip, name, &content, server);
    }

    // Splits an app's files over two archives by prefix. Whatever is not below "<id>raw/" goes to
    // the first one, which therefore holds the app's script packs from "lua/" along with its
    // packs.
    void ArchiveApp(const AppFiles& app, const fs::path& content, const fs::path& server, bool ships) {
        ZipBuilder packs;
        ZipBuilder raw;
        packs.AddFolder(app.id + "/");
        raw.AddFolder(app.id + "raw/");
        for (const auto& file : app.files) {
            (file.starts_with(app.id + "raw/") ? raw : packs).AddFileFrom(file, staging_ / "files" / file);
        }
        WriteZip(packs, app.id + ".zip", ships ? &content : nullptr, &server);
        WriteZip(raw, app.id + "raw.zip", ships ? &content : nullptr, &server);
    }

    // Writes the archive once and copies it, so content and server get the same bytes. A null
    // folder means no copy there.
    void WriteZip(const ZipBuilder& zip, const std::string& name, const fs::path* content, const fs::path* server) {
        Step("archive " + name);
        const fs::path built = staging_ / "archives" / name;
        fs::create_directories(built.parent_path());
        zip.Write(built);
        if (content) fs::copy_file(built, *content / name, fs::copy_options::overwrite_existing);
        if (server) {
            fs::copy_file(built, *server / name, fs::copy_options::overwrite_existing);
            const auto bytes = ReadBinary(built);
            // The meta is "md5|size" of the archive, stored beside it: "shop.zip" gets
            // "shop.zip.txt".
            WriteText(*server / (name + ".txt"), Md5Hex(bytes) + "|" + std::to_string(bytes.size()));
        }
    }

    void PublishFiles(const AppFiles& app, const fs::path& server) {
        for (const auto& file : app.files) {
            // copy_file does not create folders, so the parents have to exist first.
            fs::create_directories((server / file).parent_path());
            fs::copy_file(staging_ / "files" / file, server / file, fs::copy_options::overwrite_existing);
        }
    }

    // Writes the settings in a fixed order, the build's own fields first and the source's further
    // keys after them.
    void WriteConfig(const Description& description, const std::vector<std::string>& shipped, const fs::path& content) {
        OrderedJson config;
        config["wrapVersion"] = version_;
        config["resVersion"] = description.resVersion;
        std::string ids;
        // Shipped ids are joined with commas and no space, as in "shop,quiz"; with none shipped
        // the text is empty. Both platform fields get the same value.
        for (const auto& id : shipped) ids += (ids.empty() ? "" : ",") + id;
        config["androidLocalPro"] = ids;
        config["iosLocalPro"] = ids;
        for (const auto& [key, value] : description.config.items()) config[key] = value;  // sorted: a std::map
        WriteText(content / "config.json", config.dump(2) + "\n");
    }

    // Held by reference, so the caller's options must outlive this object. Build uses it as a
    // temporary within one statement.
    const ReleaseOptions& options_;
    // Holds "files" for the published files, "archives" for the built zips, and the trees that
    // Build moves out.
    fs::path staging_;
    int version_ = 0;
    // Shared by the hub and all sub-apps, which lets a sub-app's pack be checked against packs of
    // the hub.
    PackCatalog catalog_;
    std::map<std::string, std::string> written_;  // published file -> what it was built from
    std::vector<std::string> scripts_;            // every script of the release, below its lua/
    std::vector<ScriptUse> scriptUses_;
    std::vector<std::string> nameProblems_;
    std::size_t packCount_ = 0;
};

// Removes the old tree first, because a folder cannot be renamed over one that is not empty. Only
// this path is exchanged, so other versions, channels and platforms in the output stay. A missing
// source leaves the old tree alone.
void Replace(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return;
    fs::create_directories(to.parent_path());
    fs::remove_all(to);
    fs::rename(from, to);
}

}  // namespace

ReleaseResult ReleaseBuilder::Build(const ReleaseOptions& options) {
    if (options.platform != "android" && options.platform != "ios") {
        throw BuildError("--platform must be android or ios, not \"" + options.platform + "\"");
    }
    // Like the platform, the channel becomes a folder name in the server path. Both are checked
    // before anything is created on disk.
    if (options.channel != "production" && options.channel != "test") {
        throw BuildError("--channel must be production or test, not \"" + options.channel + "\"");
    }
    std::error_code ec;
    if (!fs::is_directory(options.source, ec)) throw BuildError(options.source.string() + ": missing content source folder");
    // Has to be asked before the folder is created, since the cleanup below removes the output
    // folder only if this run made it.
    const bool outExisted = fs::exists(options.out, ec);
    fs::create_directories(options.out);
    // Inside the output folder, so that the final renames stay on one file system. The process id
    // keeps two builds running at once apart.
    const fs::path staging = options.out / (".hubpack-staging-" + std::to_string(::getpid()));
    // An earlier process with the same id may have left its folder behind, and old files in it
    // would end up in the release.
    fs::remove_all(staging, ec);
    fs::create_directories(staging);
    try {
        ReleaseResult result = Release(options, staging).Run();
        Replace(staging / result.contentFolder, options.out / result.contentFolder);
        Replace(staging / result.serverRoot, options.out / result.serverRoot);
        // An empty path means that no package was asked for or the platform has none.
        if (!result.package.empty()) Replace(staging / result.package, options.out / result.package);
        fs::remove_all(staging);
        return result;
    } catch (...) {
        // The error code form does not throw, so the failure that led here is the one the caller
        // sees.
        fs::remove_all(staging, ec);
        if (!outExisted) fs::remove(options.out, ec);  // only when still empty
        throw;
    }
}

}  // namespace hub
