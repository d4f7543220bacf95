#pragma once

namespace pelmora::web {
class WebView;
}

namespace pelmora::ui {

// The user asked for a page in view (typed its address, chose a favourite,
// searched, followed a link into it): once it has loaded, the keyboard goes
// to it, so that a field the page focuses takes what is typed next. Unless
// the user has meanwhile pressed a key or a mouse button elsewhere in the
// view's window: typing on in the address box or a find field, or a click
// into a list, keeps the keyboard there. A later request replaces an earlier
// one.
void focusPageWhenLoaded(web::WebView *view);

} // namespace pelmora::ui
