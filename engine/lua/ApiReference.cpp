/*
 * Turns the classes registered in a Lua state, plus the engine's component types, into a reference
 * listing in three forms: Markdown, JSON and Lua editor annotations. CollectApi does the reading
 * and leaves an ApiSurface of plain strings and numbers, so the three writers need neither the Lua
 * state nor the class records. It also fixes the order, and the writers walk the lists as they
 * find them. Signatures travel as text such as "(p1: integer) -> string"; only the annotation
 * writer takes them apart again, because its format wants parameters and results separately.
 */
#include "engine/lua/ApiReference.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/lua/LuaState.hpp"
#include "engine/lua/RegistryKeys.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

namespace engine::lua {

namespace {

// Splits at newlines without dropping empty pieces: "a\nb" gives two lines, "a\n" gives "a" and
// "", and an empty text gives one empty line. A method without a description therefore still has
// one overload, the empty string.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The description text means different things by kind: for a method it holds one signature per
// line, for a property it is the type. A member without a describe function gets an empty text,
// which the annotation writer later turns into the type "any".
ApiMember MemberOf(const Member& m) {
    ApiMember out;
    out.name = m.name;
    const std::string described = m.describe ? m.describe() : std::string();
    switch (m.kind) {
        case MemberKind::Method:
            out.kind = m.isStatic ? ApiMember::Kind::Function : ApiMember::Kind::Method;
            out.overloads = SplitLines(described);
            break;
        case MemberKind::Property:
        case MemberKind::StaticProperty:
            out.kind = m.kind == MemberKind::StaticProperty ? ApiMember::Kind::StaticVariable : ApiMember::Kind::Variable;
            out.type = described;
            out.readable = m.get != nullptr;
            out.writable = m.set != nullptr;
            break;
        case MemberKind::ToString:
        case MemberKind::End: break;
    }
    return out;
}

// The order of the tests decides the kind: the enum flag first, then the presence of a signature
// function, and whatever remains is a class. Enums and delegates return early, so their member
// lists stay empty and `base` is set for plain classes alone.
ApiClass ClassOfRecord(const ClassInfo& info) {
    ApiClass out;
    out.name = info.fullName;
    if (info.isEnum) {
        out.kind = ApiClass::Kind::Enum;
        out.values = info.enumNames;
        // By number, and by name among equal numbers, so that two names for one value have a fixed
        // order.
        std::sort(out.values.begin(), out.values.end(),
                  [](const auto& a, const auto& b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        return out;
    }
    if (info.signature) {
        out.kind = ApiClass::Kind::Delegate;
        out.signature = info.signature();
        if (info.base) out.sameAs = info.base->fullName;  // an alias's record points at its signature's
        return out;
    }
    if (info.base) out.base = info.base->DisplayName();
    // The member array has no length; it ends at the entry of kind End, and a null array counts as
    // empty.
    for (const Member* m = info.members; m && m->kind != MemberKind::End; ++m) {
        // MemberOf sets no kind for a ToString entry, so it would be listed as a method with no
        // overloads.
        if (m->kind == MemberKind::ToString) continue;
        out.members.push_back(MemberOf(*m));
    }
    std::sort(out.members.begin(), out.members.end(), [](const ApiMember& a, const ApiMember& b) { return a.name < b.name; });
    return out;
}

// Reads the engine's type registry rather than a Lua state, so the result does not depend on which
// classes a state has registered.
std::vector<ApiComponentType> ComponentTypes() {
    std::vector<ApiComponentType> types;
    for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        if (!type->factory) continue;  // templates can only name types the engine can make
        ApiComponentType out;
        out.name = type->name;
        if (type->base) out.base = type->base->name;
        // Walks from the type up through its bases, so each entry lists inherited fields too and a
        // reader need not follow the base names.
        for (const engine::TypeInfo* t = type; t; t = t->base) {
            for (const auto& field : t->fields) out.fields.emplace_back(field.name, std::string(engine::ToString(field.type)));
        }
        std::sort(out.fields.begin(), out.fields.end());
        // unique removes only neighbours that are equal, which is why the sort comes first. Whole
        // pairs are compared: a field found twice with the same type becomes one row, while the
        // same name with two types keeps both.
        out.fields.erase(std::unique(out.fields.begin(), out.fields.end()), out.fields.end());
        types.push_back(std::move(out));
    }
    std::sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return types;
}

std::string_view KindName(ApiMember::Kind kind) {
    switch (kind) {
        case ApiMember::Kind::Method: return "method";
        case ApiMember::Kind::Function: return "function";
        case ApiMember::Kind::Variable: return "variable";
        case ApiMember::Kind::StaticVariable: return "static variable";
    }
    return "";
}

std::string_view KindName(ApiClass::Kind kind) {
    switch (kind) {
        case ApiClass::Kind::Class: return "class";
        case ApiClass::Kind::Enum: return "enum";
        case ApiClass::Kind::Delegate: return "delegate";
    }
    return "";
}

std::string Access(const ApiMember& m) {
    if (m.readable && m.writable) return "read/write";
    if (m.writable) return "write only";
    return "read only";
}

// Table cells hold signatures with "|" never, but escape them anyway.
std::string Cell(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Returns the text as a JSON literal, with its surrounding quotes.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative, pass
    // the `c < 0x20` test and be escaped. As it is, UTF-8 sequences are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

// Writes only the brackets and commas; `each` must append its item to the same string itself.
// Lists can be nested this way, since the text grows strictly in call order. No items give "[]".
template <class T, class F>
void JsonList(std::string& out, const std::vector<T>& items, F each) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        each(items[i]);
    }
    out += ']';
}

// "(p1: integer, p2: fun(a1: string): boolean) -> string" -> the parameters and the result.
struct ParsedSignature {
    std::vector<std::pair<std::string, std::string>> params;
    std::string result;
};

// Expects the opening parenthesis at index 0. Commas split parameters only at depth 1, so those
// inside a nested fun(...) or <...> stay part of a type. In the example above, the comma at index
// 12 ends "p1: integer" and the next piece starts at 14; the inner ")" only lowers the depth from
// 2 to 1, and the last one reaches 0 and ends the list. Text without a closing parenthesis yields
// no result.
ParsedSignature Parse(const std::string& signature) {
    ParsedSignature out;
    int depth = 0;
    std::size_t close = std::string::npos;
    std::size_t start = 1;
    const auto addParam = [&](std::size_t end) {
        std::string piece = signature.substr(start, end - start);
        // "()" arrives here as an empty piece and so adds no parameter.
        if (piece.empty()) return;
        // The first ": " separates name and type; later ones belong to the type, as in "p2:
        // fun(a1: string): boolean".
        const auto colon = piece.find(": ");
        if (colon == std::string::npos) return;
        out.params.emplace_back(piece.substr(0, colon), piece.substr(colon + 2));
    };
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '(' || c == '<') ++depth;
        if (c == ')' || c == '>') {
            if (--depth == 0 && c == ')') {
                addParam(i);
                close = i;
                break;
            }
        }
        if (c == ',' && depth == 1) {
            addParam(i);
            // Steps over the comma and the one space that follows it.
            start = i + 2;
        }
    }
    if (close != std::string::npos) {
        // The search starts at the closing parenthesis, so an arrow inside a parameter's type is
        // not taken for the result's.
        const auto arrow = signature.find(" -> ", close);
        if (arrow != std::string::npos) out.result = signature.substr(arrow + 4);
    }
    return out;
}

// Rewrites a signature in the annotation syntax: "(p1: integer) -> string" becomes "fun(p1:
// integer): string". WriteApiStubs relies on the text starting with exactly "fun(" when it inserts
// a self parameter.
std::string FunType(const std::string& signature) {
    const ParsedSignature parsed = Parse(signature);
    std::string text = "fun(";
    for (std::size_t i = 0; i < parsed.params.size(); ++i) {
        if (i) text += ", ";
        text += parsed.params[i].first;
        text += ": ";
        text += parsed.params[i].second;
    }
    text += ')';
    if (!parsed.result.empty()) {
        text += ": ";
        text += parsed.result;
    }
    return text;
}

// A name without a dot is its own root: find returns npos, and substr then takes the whole text.
std::string RootOf(const std::string& name) { return name.substr(0, name.find('.')); }

}  // namespace

// A linear search that does not rely on the sort order. The pointer refers into `classes`, so it
// is valid only until that vector changes; null means no such class.
const ApiClass* ApiSurface::Find(const std::string& name) const {
    for (const auto& c : classes) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Reads the registry table that RememberClassTable in Binder.cpp fills, from full name to class
// record. Classes registered as not visible never get an entry there, so they are not listed.
// Without a lua_State the result is empty, component types included.
ApiSurface CollectApi(LuaState& lua) {
    ApiSurface api;
    lua_State* L = lua.L();
    if (!L) return api;
    StackGuard guard(L);
    lua_getfield(L, LUA_REGISTRYINDEX, registry::kClassInfos);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (const auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, -1))) {
                api.classes.push_back(ClassOfRecord(*info));
            }
            // Pops the value only; lua_next needs the key left on the stack to find the next pair.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    // lua_next visits pairs in no defined order, so without this sort the output could differ
    // between runs. WriteApiStubs also depends on it: an enclosing class sorts before the types
    // nested in it, as "A.B" does before "A.B.C".
    std::sort(api.classes.begin(), api.classes.end(), [](const ApiClass& a, const ApiClass& b) { return a.name < b.name; });
    std::set<std::string> modules;
    for (const auto& c : api.classes) {
        // Takes each dotted prefix in turn: "A.B.C" offers "A" and "A.B". Those that are classes
        // themselves are left out, and the set merges prefixes shared by several classes.
        for (auto dot = c.name.find('.'); dot != std::string::npos; dot = c.name.find('.', dot + 1)) {
            std::string prefix = c.name.substr(0, dot);
            if (!api.Find(prefix)) modules.insert(std::move(prefix));
        }
    }
    api.modules.assign(modules.begin(), modules.end());
    api.components = ComponentTypes();
    return api;
}

std::string ApiMarkdown(const ApiSurface& api) {
    std::string out;
    out += "# Script API reference\n\n";
    out += "What scripts can name, as the runtime registers it. Generated by `hubshell api`; after a change to a\n";
    out += "wrap file, run `scripts/update-api-doc.sh`. Every class also has `__eq` and `__tostring`; a name that is\n";
    out += "not listed reads nil.\n\n";
    out += "## Modules\n\n";
    for (const auto& module : api.modules) {
        out += "- `" + module + "`\n";
    }
    out += "\n## Classes, enums and delegate types\n";
    for (const auto& c : api.classes) {
        out += "\n### `" + c.name + "`\n\n";
        out += std::string(KindName(c.kind));
        if (!c.base.empty()) out += ", inherits `" + c.base + "`";
        if (c.kind == ApiClass::Kind::Delegate) {
            out += ": `" + c.signature + "`, made by `" + c.name + "(fn)`";
            if (!c.sameAs.empty()) out += "; another name of `" + c.sameAs + "`";
        }
        out += "\n";
        if (c.kind == ApiClass::Kind::Enum) {
            out += "\n| Value | Number |\n|---|---|\n";
            for (const auto& [name, value] : c.values) out += "| `" + name + "` | " + std::to_string(value) + " |\n";
            out += "\nFunctions: `IntToEnum(n)`; on values: `ToInt()`, `Or(v)`, `And(v)`, `Has(v)`.\n";
        }
        if (!c.members.empty()) {
            out += "\n| Member | Kind | Signature or type | Access |\n|---|---|---|---|\n";
            for (const auto& m : c.members) {
                // Functions show their overloads and leave the access column blank; variables show
                // their type and access.
                const bool function = m.kind == ApiMember::Kind::Method || m.kind == ApiMember::Kind::Function;
                std::string what;
                for (const auto& o : m.overloads) {
                    // A Markdown table row has to stay on one line, so overloads are parted by an
                    // HTML break instead of a newline.
                    if (!what.empty()) what += "<br>";
                    what += "`" + Cell(o) + "`";
                }
                if (!function) what = "`" + Cell(m.type) + "`";
                out += "| `" + m.name + "` | " + std::string(KindName(m.kind)) + " | " + what + " | " +
                       (function ? std::string() : Access(m)) + " |\n";
            }
        }
    }
    out += "\n## Component types templates can name\n";
    for (const auto& t : api.components) {
        out += "\n### `" + t.name + "`";
        if (!t.base.empty()) out += " (base `" + t.base + "`)";
        out += "\n";
        // A table header without rows would say nothing, so a type without fields gets its heading
        // alone.
        if (t.fields.empty()) continue;
        out += "\n| Field | Type |\n|---|---|\n";
        for (const auto& [name, type] : t.fields) out += "| `" + name + "` | " + type + " |\n";
    }
    return out;
}

// Keys that do not apply are omitted, not written empty: `base` and `sameAs` appear only when set,
// `signature` only for delegates and `values` only for enums. `members` is always there, as []
// when the class has none.
std::string ApiJson(const ApiSurface& api) {
    std::string out = "{\"modules\":";
    JsonList(out, api.modules, [&](const std::string& m) { out += JsonString(m); });
    out += ",\"classes\":";
    JsonList(out, api.classes, [&](const ApiClass& c) {
        out += "{\"name\":" + JsonString(c.name) + ",\"kind\":" + JsonString(KindName(c.kind));
        if (!c.base.empty()) out += ",\"base\":" + JsonString(c.base);
        if (c.kind == ApiClass::Kind::Delegate) out += ",\"signature\":" + JsonString(c.signature);
        if (!c.sameAs.empty()) out += ",\"sameAs\":" + JsonString(c.sameAs);
        if (c.kind == ApiClass::Kind::Enum) {
            out += ",\"values\":";
            JsonList(out, c.values, [&](const auto& v) {
                out += "{\"name\":" + JsonString(v.first) + ",\"value\":" + std::to_string(v.second) + "}";
            });
        }
        out += ",\"members\":";
        JsonList(out, c.members, [&](const ApiMember& m) {
            out += "{\"name\":" + JsonString(m.name) + ",\"kind\":" + JsonString(KindName(m.kind));
            if (m.kind == ApiMember::Kind::Method || m.kind == ApiMember::Kind::Function) {
                out += ",\"overloads\":";
                JsonList(out, m.overloads, [&](const std::string& o) { out += JsonString(o); });
            } else {
                out += ",\"type\":" + JsonString(m.type);
                // The literal is wrapped in std::string because `+` cannot join two character
                // pointers.
                out += std::string(",\"read\":") + (m.readable ? "true" : "false");
                out += std::string(",\"write\":") + (m.writable ? "true" : "false");
            }
            out += '}';
        });
        out += '}';
    });
    out += ",\"componentTypes\":";
    JsonList(out, api.components, [&](const ApiComponentType& t) {
        out += "{\"name\":" + JsonString(t.name);
        if (!t.base.empty()) out += ",\"base\":" + JsonString(t.base);
        out += ",\"fields\":";
        JsonList(out, t.fields, [&](const auto& f) {
            out += "{\"name\":" + JsonString(f.first) + ",\"type\":" + JsonString(f.second) + "}";
        });
        out += '}';
    });
    out += "}\n";
    return out;
}

// Builds the texts in memory first, one per root table, and writes them at the end. The classes
// must be sorted by name, as CollectApi leaves them, so that enclosing tables are declared before
// what they contain.
std::vector<std::filesystem::path> WriteApiStubs(const ApiSurface& api, const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;  // root table -> text
    std::set<std::string> declared;
    // Emits a creating line for each enclosing table that has none yet: for "A.B.C", first "A = A
    // or {}", then the same for "A.B". A prefix that is a class is skipped, since its own block,
    // earlier in the sort order, creates the table. One set serves all files because a prefix
    // shares its root, and so its file, with the name.
    const auto declareTables = [&](std::string& text, const std::string& name) {
        for (auto dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
            const std::string prefix = name.substr(0, dot);
            if (declared.insert(prefix).second && !api.Find(prefix)) text += prefix + " = " + prefix + " or {}\n";
        }
    };
    for (const auto& c : api.classes) {
        // References into a std::map stay valid when other roots are added, and an empty text
        // marks the first class of a file, which needs the header.
        std::string& text = files[RootOf(c.name)];
        if (text.empty()) text = "---@meta\n-- Editor annotations of the script API; generated by `hubshell api --stubs`.\n\n";
        declareTables(text, c.name);
        text += "---@class " + c.name;
        // At most one parent is written: `base` is filled for classes and `sameAs` for delegates.
        if (!c.base.empty()) text += " : " + c.base;
        // Values of another name go where the signature's own name is expected.
        if (!c.sameAs.empty()) text += " : " + c.sameAs;
        text += "\n";
        if (c.kind == ApiClass::Kind::Enum) {
            for (const auto& [name, value] : c.values) text += "---@field " + name + " " + c.name + " " + std::to_string(value) + "\n";
            text += "---@field IntToEnum fun(n: integer): " + c.name + "\n";
            text += "---@field ToInt fun(self: " + c.name + "): integer\n";
            // The operand may also be an integer because EnumOperand in Binder.cpp accepts whole
            // numbers. Has is written separately since it returns a boolean, not the enum.
            for (const char* op : {"Or", "And"}) {
                text += std::string("---@field ") + op + " fun(self: " + c.name + ", v: " + c.name + "|integer): " + c.name + "\n";
            }
            text += "---@field Has fun(self: " + c.name + ", v: " + c.name + "|integer): boolean\n";
        }
        if (c.kind == ApiClass::Kind::Delegate) {
            // Describes calling the type's table with a function, which makes a delegate value:
            // for "(p1: integer) -> string" the argument is typed fun(p1: integer): string.
            text += "---@overload fun(fn: " + FunType(c.signature) + "): " + c.name + "\n";
        }
        // Variables have to come before the table assignment below, because annotations attach to
        // the statement that follows them. Methods and functions come after it, as they are
        // declared on that table.
        for (const auto& m : c.members) {
            if (m.kind == ApiMember::Kind::Variable || m.kind == ApiMember::Kind::StaticVariable) {
                text += "---@field " + m.name + " " + (m.type.empty() ? std::string("any") : m.type) + "\n";
            }
        }
        declared.insert(c.name);
        text += c.name + " = " + c.name + " or {}\n";
        for (const auto& m : c.members) {
            if (m.kind != ApiMember::Kind::Method && m.kind != ApiMember::Kind::Function) continue;
            if (m.overloads.empty()) continue;
            // The first overload supplies the declaration's own parameters and result; the others
            // can only be added as @overload lines above it.
            const ParsedSignature first = Parse(m.overloads.front());
            text += "\n";
            for (const auto& [param, type] : first.params) text += "---@param " + param + " " + type + "\n";
            if (!first.result.empty()) text += "---@return " + first.result + "\n";
            for (std::size_t i = 1; i < m.overloads.size(); ++i) {
                std::string fun = FunType(m.overloads[i]);
                // The colon in the declaration implies self, but a fun(...) type does not, so it
                // is spelled out here. Index 4 is just past "fun(": "fun(p1: integer)" becomes
                // "fun(self: A.B, p1: integer)", while "fun()" has ")" there and gets no comma.
                if (m.kind == ApiMember::Kind::Method) {
                    std::string self = "self: ";
                    self += c.name;
                    if (fun[4] != ')') self += ", ";
                    fun.insert(4, self);
                }
                text += "---@overload " + fun + "\n";
            }
            text += "function " + c.name + (m.kind == ApiMember::Kind::Method ? ":" : ".") + m.name + "(";
            for (std::size_t i = 0; i < first.params.size(); ++i) {
                if (i) text += ", ";
                text += first.params[i].first;
            }
            text += ") end\n";
        }
        text += "\n";
    }
    std::vector<std::filesystem::path> written;
    // Creates missing parent folders as well and accepts a folder that already exists; other
    // failures throw.
    std::filesystem::create_directories(folder);
    for (const auto& [root, text] : files) {
        const auto path = folder / (root + ".lua");
        // Binary mode keeps "\n" as it is on Windows, so the files have the same bytes on each
        // platform. The temporary stream is closed at the end of the statement, and an existing
        // file is replaced.
        std::ofstream(path, std::ios::binary) << text;
        written.push_back(path);
    }
    return written;
}

}  // namespace engine::lua
