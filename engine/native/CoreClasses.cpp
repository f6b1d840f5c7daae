/*
 * Registers the string and hash map classes on a runtime by chaining constructors and methods onto
 * DefineClass. The lambdas are the bodies that run when script-side code creates or calls such an
 * object. Text arguments are boxed into string objects on their way into a map, so its entries are
 * all held as native objects or null.
 */
#include "engine/native/CoreClasses.hpp"

#include "engine/native/JavaHashMap.hpp"
#include "engine/native/JavaString.hpp"
#include "engine/native/NativeError.hpp"
#include "engine/native/Runtime.hpp"

namespace engine::native {

namespace {

void DefineString(Runtime& runtime) {
    runtime.DefineClass(std::string(kStringClass))
        .Constructor("(Ljava/lang/String;)V",
                     [](Runtime&, const NativeClass& cls, std::span<const Arg> args) -> std::shared_ptr<NativeObject> {
                         // args[0] is read without a size check, so the caller must have matched
                         // the arguments to the signature.
                         auto text = args[0].NullableText();
                         if (!text) throw NativeError("java.lang.NullPointerException: new String(null)");
                         return std::make_shared<JavaString>(cls, std::move(*text));
                     })
        .Method("length", "()I", [](Runtime&, NativeObject& self, std::span<const Arg>) {
            // The static_cast holds because this class's constructor creates JavaString objects.
            return Result::Int(static_cast<std::int32_t>(static_cast<JavaString&>(self).Text().size()));
        });
}

std::shared_ptr<NativeObject> ObjectArgument(Runtime& runtime, const Arg& arg) {
    if (arg.Kind() == ArgKind::Text) {
        auto text = arg.NullableText();
        if (!text) return nullptr;
        // Each text becomes a new object, so equal keys are recognised by their text, not by
        // pointer. The string class must be defined by the time put runs.
        return std::make_shared<JavaString>(runtime.FindClass(kStringClass), std::move(*text));
    }
    // Null is tested before resolving: a null reference is a valid key or value, whereas a
    // non-null one that resolves to nothing is an error.
    if (arg.IsNull()) return nullptr;
    auto object = runtime.Resolve(arg.ObjectValue());
    if (!object) throw NativeError("invalid native reference passed to java.util.HashMap");
    return object;
}

void DefineHashMap(Runtime& runtime) {
    runtime.DefineClass(std::string(kHashMapClass))
        .Constructor("()V",
                     [](Runtime&, const NativeClass& cls, std::span<const Arg>) -> std::shared_ptr<NativeObject> {
                         return std::make_shared<JavaHashMap>(cls);
                     })
        .Method("put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;",
                [](Runtime& rt, NativeObject& self, std::span<const Arg> args) {
                    auto key = ObjectArgument(rt, args[0]);
                    // Both arguments are converted before Put, so a bad value throws with the map
                    // still unchanged.
                    auto value = ObjectArgument(rt, args[1]);
                    return Result::Object(static_cast<JavaHashMap&>(self).Put(std::move(key), std::move(value)));
                })
        .Method("size", "()I", [](Runtime&, NativeObject& self, std::span<const Arg>) {
            return Result::Int(static_cast<std::int32_t>(static_cast<JavaHashMap&>(self).Entries().size()));
        });
}

}  // namespace

void DefineCoreClasses(Runtime& runtime) {
    DefineString(runtime);
    DefineHashMap(runtime);
}

}  // namespace engine::native
