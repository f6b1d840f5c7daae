#pragma once

namespace engine {

class RectTransform;

// The layout pass of one tree of layout controllers. Marking a rectangle finds the outermost
// layout group above it and queues that root for the next rebuild pass (nothing is queued when
// no controller is involved). The pass computes the layout inputs bottom-up and sets the
// rectangles top-down, horizontal before vertical.
class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Lays out the tree under `root` now.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace engine
