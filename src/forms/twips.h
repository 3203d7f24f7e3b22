/*
 * Converts lengths between twips and whole pixels, rounding to the nearest.
 */
#pragma once

#include <QRect>

namespace forms {

constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    // Rounds by magnitude, so signs mirror: 7 gives 0, 8 gives 1, -8 gives -1.
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

inline QRect pxRect(int left, int top, int width, int height)
{
    // Each value rounds alone: left 7 plus width 7 gives 0, yet px(14) is 1.
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace forms
