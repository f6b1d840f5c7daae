#pragma once

#include "engine/packs/TemplateDefinition.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;

// Structured template fields: a component type can accept arrays and records for a field that
// plain reflection cannot set (a list of references, a record of lists). The binder gets the
// value with every reference already resolved to an object id (TemplateValue::Kind::Scalar
// holding an ObjectRef, or Nil when unresolved) and returns false with `error` set when the
// value does not fit.
class TemplateFields {
public:
    using Binder = std::function<bool(Component& component, const TemplateValue& value, std::string& error)>;

    static void Register(std::string typeName, std::string fieldName, Binder binder);
    // Searches the type's base types too.
    static const Binder* Find(std::string_view typeName, std::string_view fieldName);
};

}  // namespace engine
