/*
 * Converts a window's rectangle between pixels and the twips the settings hold, saves and restores
 * it per window name through AppSettings alongside a screen-resolution text, and computes a first
 * rectangle for a window with nothing stored or one moved onto a screen's available area. Restore
 * depends on Save: only a rectangle saved with the same resolution text comes back.
 */
#include "windowplacement.h"

#include "appsettings.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Restore's lower bounds for a stored width and height, in twips: 266 and 200 whole pixels through
// TwipsToPixels.
constexpr int kMinimumWidth = 4000;
constexpr int kMinimumHeight = 3000;
// The share of the available area a first window takes, in tenths.
constexpr int kFirstSizeTenths = 9;

// Most of the room, and never less than the controls need.
int firstLength(int room, int needed)
{
    // Room 1920, needed 800: 1920 * 9 / 10 = 1728; needed 2000 gives 2000, more than the room.
    return std::max(room * kFirstSizeTenths / 10, needed);
}

} // namespace

WindowPlacement PlacementOfPixels(const QRect& normal, bool maximised)
{
    return {maximised, PixelsToTwips(normal.top()), PixelsToTwips(normal.left()), PixelsToTwips(normal.width()),
            PixelsToTwips(normal.height())};
}

QRect PixelsOfPlacement(const WindowPlacement& placement)
{
    return {TwipsToPixels(placement.Left), TwipsToPixels(placement.Top), TwipsToPixels(placement.Width),
            TwipsToPixels(placement.Height)};
}

QString ScreenResolutionText(int screenWidthTwips, int screenHeightTwips)
{
    const auto pixels = [](int twips) {
        // Rounded to the nearest pixel, unlike TwipsToPixels: 28805 twips gives "1920".
        return QString::number(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
    };
    return pixels(screenWidthTwips) + u'*' + pixels(screenHeightTwips);
}

void SaveWindowPlacement(AppSettings& settings, const QString& window, const WindowPlacement& placement,
                         const QString& screenResolution)
{
    // Only "0*0" is written; the stored rectangle stays the last normal one, and since "0*0"
    // differs from a real screen's text Restore opens the window maximised.
    if (placement.Maximised) {
        settings.setWindowResolution(window, u"0*0"_s);
        return;
    }
    settings.setWindowResolution(window, screenResolution);
    settings.setWindowTop(window, placement.Top);
    settings.setWindowLeft(window, placement.Left);
    settings.setWindowWidth(window, placement.Width);
    settings.setWindowHeight(window, placement.Height);
}

WindowPlacement RestoreWindowPlacement(const AppSettings& settings, const QString& window,
                                       const QString& screenResolution)
{
    WindowPlacement placement;
    // Any mismatch, an empty stored text included, gives a maximised placement whose rectangle is
    // all zero.
    if (settings.windowResolution(window) != screenResolution) {
        placement.Maximised = true;
        return placement;
    }
    placement.Top = std::max(0, settings.windowTop(window));
    placement.Left = std::max(0, settings.windowLeft(window));
    placement.Width = std::max(kMinimumWidth, settings.windowWidth(window));
    placement.Height = std::max(kMinimumHeight, settings.windowHeight(window));
    return placement;
}

QRect FirstWindowGeometry(const QRect& available, const QSize& needed)
{
    const QSize size(firstLength(available.width(), needed.width()), firstLength(available.height(), needed.height()));
    // When the size exceeds the area the offset is held at zero, so the window starts at the
    // area's top-left corner.
    const QPoint corner(available.left() + std::max(0, (available.width() - size.width()) / 2),
                        available.top() + std::max(0, (available.height() - size.height()) / 2));
    return {corner, size};
}

QRect KeptWithinArea(const QRect& window, const QRect& available)
{
    // An empty area leaves the window unchanged.
    if (available.isEmpty())
        return window;
    const QSize size = window.size().boundedTo(available.size());
    // size is at most the area, so the upper bound never falls below the lower; area 0..1920,
    // width 400, left 1800: clamped to 1520.
    const int left = std::clamp(window.left(), available.left(), available.left() + available.width() - size.width());
    const int top = std::clamp(window.top(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(left, top), size};
}
