/*
 * Keeps a process-wide table of binders keyed by type and field name, which Find searches from the
 * given type up through its bases.
 */
#include "engine/packs/TemplateFields.hpp"

#include "engine/core/TypeRegistry.hpp"

#include <map>

namespace engine {

namespace {

std::map<std::pair<std::string, std::string>, TemplateFields::Binder, std::less<>>& Binders() {
    // Built at the first call, so Register works even during static initialisation.
    static std::map<std::pair<std::string, std::string>, TemplateFields::Binder, std::less<>> binders;
    return binders;
}

}  // namespace

void TemplateFields::Register(std::string typeName, std::string fieldName, Binder binder) {
    // Registering the same pair again replaces the earlier binder.
    Binders()[{std::move(typeName), std::move(fieldName)}] = std::move(binder);
}

const TemplateFields::Binder* TemplateFields::Find(std::string_view typeName, std::string_view fieldName) {
    auto& binders = Binders();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    for (std::string current(typeName);;) {
        if (auto it = binders.find(std::make_pair(current, std::string(fieldName))); it != binders.end()) {
            return &it->second;
        }
        // An unregistered type has been tried under its own name by now.
        if (!type || !type->base) return nullptr;
        type = type->base;
        current = type->name;
    }
}

}  // namespace engine
