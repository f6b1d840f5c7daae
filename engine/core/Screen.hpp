#pragma once

namespace engine {

// The size of the window (or device screen) in pixels and its density; the host sets them at
// start (hubshell --screen WxH, the device profile's density).
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    // Dots per inch; 160 is one density-independent pixel per pixel.
    static float Dpi() { return dpi_; }
    // Sizes of 0 or less keep the current value.
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : width_;
        height_ = height > 0 ? height : height_;
    }
    static void SetDpi(float dpi) { dpi_ = dpi > 0.0f ? dpi : dpi_; }
    // Back to 1280x720 at 320 dpi (tests).
    static void Reset() {
        width_ = kDefaultWidth;
        height_ = kDefaultHeight;
        dpi_ = kDefaultDpi;
    }

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 320.0f;

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline float dpi_ = kDefaultDpi;
};

}  // namespace engine
