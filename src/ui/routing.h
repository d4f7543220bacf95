#pragma once

namespace pelmora::ui {

// Where a request goes, decided from the two toggle buttons alone; the main
// window's open() carries it out.
enum class Route {
    MainView,            // load of the main web view
    SubNavigateShow,     // navigate the sub window, then show it
    SubShowNavigate,     // show the sub window, then navigate it
    SubNavigateSizeShow, // navigate, size it like the main view, show it
};

enum class Request { Favourite, Search, LinkViewButton, NewWindow };

Route routeFor(Request request, bool favouritesInMain, bool newWindowsInMain);

} // namespace pelmora::ui
