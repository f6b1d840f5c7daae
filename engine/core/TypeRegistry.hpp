#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/ValueTraits.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

struct FieldInfo {
    std::string name;
    ValueType type = ValueType::Nil;
    std::function<Value(const Component&)> get;
    std::function<bool(Component&, const Value&)> set;  // false when the value has the wrong type
};

struct MethodInfo {
    std::string name;
    std::size_t argumentCount = 0;
    // Returns nullopt when the arguments do not fit the method.
    std::function<std::optional<Value>(Component&, std::span<const Value>)> invoke;
};

// An engine::Event of a component type (a member, or a static event of the type).
struct EventInfo {
    std::string name;
    bool isStatic = false;
    std::function<std::vector<std::uint64_t>(Component&)> listeners;  // the ids of its listeners
    std::function<void(Component&, std::uint64_t)> unsubscribe;
};

// What the engine knows of a component type: name, base, factory, fields, methods by name.
struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<EventInfo> events;

    // These search the base types too.
    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    const MethodInfo* FindMethod(std::string_view methodName, std::size_t argumentCount) const;
    const EventInfo* FindEvent(std::string_view eventName) const;
    bool IsA(std::string_view typeName) const;
};

template <class T>
class TypeBuilder;

// Registry of component types, filled at start by each module's registration function. The
// core's own types (Component, Behaviour, Transform) are there before anything else, so any
// module may name them as bases whatever order the modules start in.
class TypeRegistry {
public:
    // Registers T (or replaces an earlier registration of the same name). A Base that is not
    // registered refuses T with an error line: the builder then fills a record nobody sees.
    template <class T, class Base = void>
    static TypeBuilder<T> Register(std::string name);

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static std::vector<const TypeInfo*> All();

private:
    template <class T>
    friend class TypeBuilder;
    static TypeInfo& Insert(TypeInfo info);
    static void ReportMissingBase(const std::string& name, const char* baseType);
};

namespace detail {

template <class Tuple, std::size_t... I>
std::optional<Tuple> ConvertArguments([[maybe_unused]] std::span<const Value> args, std::index_sequence<I...>) {
    std::tuple<std::optional<std::tuple_element_t<I, Tuple>>...> converted{
        ValueTraitsOf<std::tuple_element_t<I, Tuple>>::From(args[I])...};
    if (!(std::get<I>(converted).has_value() && ...)) return std::nullopt;
    return Tuple{std::move(*std::get<I>(converted))...};
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}
    // A refused registration: the builder owns the record.
    explicit TypeBuilder(std::unique_ptr<TypeInfo> refused) : refused_(std::move(refused)), info_(refused_.get()) {}

    bool Registered() const { return refused_ == nullptr; }

    // Not creatable by name: a base type, or one that only its owner makes (the transform).
    TypeBuilder& NoFactory() {
        info_->factory = nullptr;
        return *this;
    }

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        info_->fields.push_back(FieldInfo{
            std::move(name), ValueTraitsOf<M>::type,
            [member](const Component& c) { return ValueTraitsOf<M>::To(static_cast<const T&>(c).*member); },
            [member](Component& c, const Value& v) {
                auto converted = ValueTraitsOf<M>::From(v);
                if (!converted) return false;
                static_cast<T&>(c).*member = std::move(*converted);
                return true;
            }});
        return *this;
    }

    template <class Getter, class Setter>
    TypeBuilder& Property(std::string name, Getter getter, Setter setter) {
        using M = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        info_->fields.push_back(FieldInfo{
            std::move(name), ValueTraitsOf<M>::type,
            [getter](const Component& c) { return ValueTraitsOf<M>::To(std::invoke(getter, static_cast<const T&>(c))); },
            [setter](Component& c, const Value& v) {
                auto converted = ValueTraitsOf<M>::From(v);
                if (!converted) return false;
                std::invoke(setter, static_cast<T&>(c), std::move(*converted));
                return true;
            }});
        return *this;
    }

    template <class R, class... Args>
    TypeBuilder& Method(std::string name, R (T::*method)(Args...)) {
        using Tuple = std::tuple<std::remove_cvref_t<Args>...>;
        info_->methods.push_back(MethodInfo{
            std::move(name), sizeof...(Args),
            [method](Component& c, std::span<const Value> args) -> std::optional<Value> {
                if (args.size() != sizeof...(Args)) return std::nullopt;
                auto converted = detail::ConvertArguments<Tuple>(args, std::index_sequence_for<Args...>{});
                if (!converted) return std::nullopt;
                auto call = [&](auto&&... a) { return (static_cast<T&>(c).*method)(std::move(a)...); };
                if constexpr (std::is_void_v<R>) {
                    std::apply(call, std::move(*converted));
                    return Value();
                } else {
                    return ValueTraitsOf<R>::To(std::apply(call, std::move(*converted)));
                }
            }});
        return *this;
    }

    template <class... A>
    TypeBuilder& Event(std::string name, ::engine::Event<A...> T::*member) {
        auto event = [member](Component& c) -> ::engine::Event<A...>& { return static_cast<T&>(c).*member; };
        info_->events.push_back(EventInfo{
            std::move(name), false, [event](Component& c) { return event(c).ListenerIds(); },
            [event](Component& c, std::uint64_t id) { event(c).Unsubscribe(id); }});
        return *this;
    }

    template <class... A>
    TypeBuilder& StaticEvent(std::string name, ::engine::Event<A...>& event) {
        info_->events.push_back(EventInfo{std::move(name), true, [&event](Component&) { return event.ListenerIds(); },
                                          [&event](Component&, std::uint64_t id) { event.Unsubscribe(id); }});
        return *this;
    }

    const TypeInfo& Info() const { return *info_; }

private:
    std::unique_ptr<TypeInfo> refused_;
    TypeInfo* info_;
};

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo info;
    info.name = std::move(name);
    info.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.factory = [] { return std::make_unique<T>(); };
    }
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        info.base = Find(typeid(Base));
        if (!info.base) {
            ReportMissingBase(info.name, typeid(Base).name());
            return TypeBuilder<T>(std::make_unique<TypeInfo>(std::move(info)));
        }
    }
    return TypeBuilder<T>(Insert(std::move(info)));
}

}  // namespace engine
