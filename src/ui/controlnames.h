/*
 * Gives the object names of the windows' controls as compile-time strings, grouped by window.
 * Single controls have a character array each, while controls that come in fives share an array of
 * pointers indexed from 0. A name is unique within its window's group but not across the program,
 * so a lookup has to start from the right window. The helpers in formcontrols read names as
 * Latin-1, so they should stay plain ASCII.
 */
#pragma once

#include <array>

// The objectName of each control of the windows. The names are those the
// windows have always had: window automation, accessibility tools and the
// tests find controls by them, so they never change. The constants carry the
// program's own words, so that one search finds a control's making and its
// tests.
namespace pelmora::ui::names {

// The main window.
inline constexpr char mainWindow[] = "Form1";
inline constexpr char columns[] = "columns";
inline constexpr char statusBar[] = "StatusBar1";
inline constexpr char loadProgress[] = "loadProgress";
// The sub window and the version box use this same string for panels of their own, so it tells
// nothing without the window.
inline constexpr char favouritesColumn[] = "Panel1";
inline constexpr char favouritesToolBar[] = "ToolBar2";
// A button and its command's action are separate objects with separate names: this one finds the
// button, addFavouriteAction the action.
inline constexpr char addFavouriteButton[] = "tbtnListTuika";
inline constexpr char favouritesInMainButton[] = "tbtnOkiniBetu";
inline constexpr char newWindowsInMainButton[] = "tbtnLinkHontai";
inline constexpr char listTabs[] = "PageControl1";
// The index is one less than the number in the name: listSheets[0] is "TabSheet1". The size is
// written out, so a shorter list of names would still compile and leave null pointers at the end.
inline constexpr std::array<const char *, 5> listSheets = {"TabSheet1", "TabSheet2", "TabSheet3",
                                                           "TabSheet4", "TabSheet5"};
// Runs parallel to listSheets: index 2 gives "ListView3" here and "TabSheet3" there.
inline constexpr std::array<const char *, 5> favouriteLists = {
    "ListView1", "ListView2", "ListView3", "ListView4", "ListView5"};
inline constexpr char centreColumn[] = "Panel3";
inline constexpr char addressBar[] = "Panel4";
inline constexpr char addressButtons[] = "Panel8";
inline constexpr char searchButton[] = "bbtnGoogle";
inline constexpr char backButton[] = "bbtnModoru";
inline constexpr char forwardButton[] = "bbtnSusumu";
inline constexpr char goButton[] = "bbtnYomu";
inline constexpr char addressBoxFrame[] = "Panel9";
inline constexpr char addressBox[] = "ComboBox1";
inline constexpr char elsewhereFrame[] = "Panel10";
inline constexpr char openElsewhereButton[] = "bbtnLinkView";
inline constexpr char pagePane[] = "Panel5";
inline constexpr char mainView[] = "EdgeBrowser1";
inline constexpr char memoColumn[] = "Panel2";
inline constexpr char memoToolBar[] = "ToolBar3";
inline constexpr char pasteMemoButton[] = "tbtnClipHarituke";
inline constexpr char extrasButton[] = "ToolButton1";
inline constexpr char memoListFrame[] = "Panel6";
inline constexpr char memoList[] = "ListViewMojiretu";

// Its menus.
inline constexpr char favouriteMenu[] = "PopupMenu1";
inline constexpr char deleteFavouriteItem[] = "pmnListSakujo";
inline constexpr char moveToListSeparator[] = "pmnMoveSeparator";
// Numbered like the lists, from 1, while the index counts from 0: the last item is
// moveToListItems[4].
inline constexpr std::array<const char *, 5> moveToListItems = {
    "pmnMoveToList1", "pmnMoveToList2", "pmnMoveToList3", "pmnMoveToList4", "pmnMoveToList5"};
inline constexpr char memoMenu[] = "PopupMenu2";
// The prefix differs from that of the items below. Lookups match the whole string, so it has to
// stay exactly so.
inline constexpr char searchMemoWebItem[] = "omnGoogleWeb";
inline constexpr char searchMemoImagesItem[] = "pmnGoogleGazo";
inline constexpr char searchMemoMapItem[] = "pmnGoogleTizu";
inline constexpr char memoMenuSeparator[] = "N1";
inline constexpr char copyMemoItem[] = "pmnToClipboard";
inline constexpr char deleteMemoItem[] = "pmnMojisakujo";
inline constexpr char extrasMenu[] = "PopupMenu3";
inline constexpr char extrasMenuSeparator[] = "N2";
inline constexpr char timePageItem[] = "pmnnetJikok";
inline constexpr char clockSettingsItem[] = "pmnPasoJikok";
inline constexpr char importItem[] = "pmnOkiniImport";
inline constexpr char exportItem[] = "pmnOkiniExport";
inline constexpr char aboutItem[] = "pmVajon";

// Its commands.
inline constexpr char addFavouriteAction[] = "acListTuika";
inline constexpr char favouritesInMainAction[] = "acOkiniBetu";
inline constexpr char newWindowsInMainAction[] = "acLinkHontai";
inline constexpr char pasteMemoAction[] = "acClipHarituke";
inline constexpr char backAction[] = "acModoru";
inline constexpr char forwardAction[] = "acSusumu";
inline constexpr char goAction[] = "acYomu";
inline constexpr char openElsewhereAction[] = "acLinkView";
// These are pointers, so comparing two elements with == compares addresses; compare the text
// through a string class.
inline constexpr std::array<const char *, 5> showListActions = {
    "acShowList1", "acShowList2", "acShowList3", "acShowList4", "acShowList5"};

// The sub window.
inline constexpr char subWindow[] = "Form2";
// Also the name of the favourites column in the main window; search from the sub window to get
// this panel.
inline constexpr char subAddressPanel[] = "Panel1";
inline constexpr char subAddress[] = "edUrl";
inline constexpr char subView[] = "EdgeBrowser2";
inline constexpr char subBackAction[] = "acSubModoru";
inline constexpr char subForwardAction[] = "acSubSusumu";

// The version box.
inline constexpr char aboutBox[] = "AboutBox";
inline constexpr char aboutPanel[] = "Panel1";
inline constexpr char programIcon[] = "ProgramIcon";
inline constexpr char productName[] = "ProductName";
inline constexpr char versionLabel[] = "Version";
inline constexpr char copyrightLabel[] = "Copyright";
inline constexpr char commentsLabel[] = "Comments";
inline constexpr char aboutOkButton[] = "OKButton";

} // namespace pelmora::ui::names
