#pragma once

namespace engine {

// The size of the window (or device screen) in pixels; the host sets it at start.
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : width_;
        height_ = height > 0 ? height : height_;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

}  // namespace engine
