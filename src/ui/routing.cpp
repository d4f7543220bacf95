#include "routing.h"

namespace pelmora::ui {

Route routeFor(Request request, bool favouritesInMain, bool newWindowsInMain)
{
    switch (request) {
    case Request::Favourite:
        return favouritesInMain ? Route::MainView : Route::SubNavigateShow;
    case Request::Search:
        return newWindowsInMain ? Route::MainView : Route::SubShowNavigate;
    case Request::NewWindow:
        // Loaded by the main view as a navigation of its own, so that Back
        // returns to the page that asked.
        return newWindowsInMain ? Route::MainView : Route::SubNavigateSizeShow;
    case Request::LinkViewButton:
        break;
    }
    return Route::SubNavigateSizeShow;
}

} // namespace pelmora::ui
