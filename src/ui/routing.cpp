#include "routing.h"

namespace pelmora::ui {

Route routeFor(Request request, bool okiniBetuDown, bool linkHontaiDown)
{
    switch (request) {
    case Request::Favourite:
        return okiniBetuDown ? Route::MainView : Route::SubNavigateShow;
    case Request::Search:
        return linkHontaiDown ? Route::MainView : Route::SubShowNavigate;
    case Request::NewWindow:
        // Loaded by the main view as a navigation of its own, so that Back
        // returns to the page that asked.
        return linkHontaiDown ? Route::MainView : Route::SubNavigateSizeShow;
    case Request::LinkViewButton:
        break;
    }
    return Route::SubNavigateSizeShow;
}

} // namespace pelmora::ui
