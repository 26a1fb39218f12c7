// The framework's well-known event names; each value equals its constant's name.
#pragma once

#include <string_view>

namespace Kvo {

struct KEvents {
    static constexpr std::string_view OnReloadDataInfo = "OnReloadDataInfo";
    // Global, no arguments: the primary button or touch went down.
    static constexpr std::string_view OnTouchDown = "OnTouchDown";
    // Global, no arguments: the held pointer moved more than 5 pixels in this frame.
    static constexpr std::string_view OnTouchDrag = "OnTouchDrag";
    // Global, no arguments: raised after OnTouchUp when the release is where the press was.
    static constexpr std::string_view OnTouchClick = "OnTouchClick";
    // Global, no arguments: the primary button or touch went up.
    static constexpr std::string_view OnTouchUp = "OnTouchUp";
    static constexpr std::string_view OnAppModeInitialized = "OnAppModeInitialized";
    // Global, one argument: the loaded scene object, or none when nothing was loaded.
    static constexpr std::string_view OnSceneObjectAssetLoaded = "OnSceneObjectAssetLoaded";
    static constexpr std::string_view OnScene_PawnEnter = "OnScene_PawnEnter";
    static constexpr std::string_view OnScene_PawnExit = "OnScene_PawnExit";
    static constexpr std::string_view OnPawnControllerAttached = "OnPawnControllerAttached";
};

}  // namespace Kvo
