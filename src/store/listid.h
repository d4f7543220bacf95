#pragma once

namespace pelmora::store {

// The lists the program keeps: favourites lists A..E, then the memo list.
enum class ListId : int { A, B, C, D, E, Memos };

inline constexpr int FavouriteListCount = 5;
// Every list: the favourites lists, then the memo list.
inline constexpr int ListCount = FavouriteListCount + 1;

// Favourites list A..E by its place among them, 0..4.
constexpr ListId favouriteList(int index)
{
    return static_cast<ListId>(index);
}

// The place of favourites list A..E among them, 0..4.
constexpr int indexOf(ListId list)
{
    return static_cast<int>(list);
}

} // namespace pelmora::store
