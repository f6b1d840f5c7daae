/*
 * Each method makes one call by name on the Android object that AndroidHelper returns for the
 * more-games manager. The getters go through Text and hand back a string, while the other methods
 * go through CallVoid and report nothing to the caller. The adapter has no fields, so nothing is
 * remembered between calls.
 */
#include "nativebridge/QorMoreGamesAdapter.hpp"

#include "engine/native/NativeCalls.hpp"
#include "nativebridge/AndroidHelper.hpp"

namespace hub {

namespace {
using engine::native::Arg;
// Fetched anew for each call, so no reference is held here from one call to the next.
engine::native::Ref Obj() { return AndroidHelper::getMoregamesManagerAndroidObject(); }
// A call that yields no value becomes an empty string, so a caller can't tell it from an empty
// answer.
std::string Text(std::string_view method) { return engine::native::CallText(Obj(), method).value_or(std::string()); }
}  // namespace

QorMoreGamesAdapter& QorMoreGamesAdapter::getInstance() {
    static QorMoreGamesAdapter instance;
    return instance;
}

void QorMoreGamesAdapter::setGameObjectName(std::string_view name) { engine::native::CallVoid(Obj(), kSetGameObjName, {Arg::Text(name)}); }
std::string QorMoreGamesAdapter::getIconsPath() { return Text(kGetIconsPath); }
std::string QorMoreGamesAdapter::getButtonImagePath() { return Text(kGetButtonImagePath); }
std::string QorMoreGamesAdapter::getDefaultAppIconPath() { return Text(kGetDefaultAppIconPath); }
std::string QorMoreGamesAdapter::getFirstAppIconPath() { return Text(kGetFirstAppIconPath); }
std::string QorMoreGamesAdapter::getSmallButtonImagePath() { return Text(kGetSmallButtonImagePath); }
void QorMoreGamesAdapter::refresh() { engine::native::CallVoid(Obj(), kInit); }
void QorMoreGamesAdapter::show(std::int32_t animation) { engine::native::CallVoid(Obj(), kShow, {Arg::Int(animation)}); }
void QorMoreGamesAdapter::clickedMoreGameButton(std::int32_t index) {
    engine::native::CallVoid(Obj(), kClickedMoreGameButton, {Arg::Int(index)});
}
void QorMoreGamesAdapter::moreGameIconChanged(std::int32_t index) {
    engine::native::CallVoid(Obj(), kMoreGameIconChanged, {Arg::Int(index)});
}

}  // namespace hub
