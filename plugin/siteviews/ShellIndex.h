#pragma once
// Which plan item shows a host shell. Items are bound to shells by identity:
// two references denote the same shell when they are the same interface
// pointer. A hash over the pointers replaces a scan of the canvas's items; of
// two items bound to one shell the later one in the item list is the answer,
// as a scan from the end would find it.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class IShell;

template <class Item>
class TShellIdentityIndex {
 public:
  // Position of an item in the canvas's list (larger is later).
  using TPositionOf = std::function<int32_t(const Item*)>;

  void Bind(const IShell* shell, Item* item) {
    if (!shell || !item) return;
    auto& items = FItems[shell];
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }

  void Unbind(const IShell* shell, Item* item) {
    if (!shell) return;
    auto it = FItems.find(shell);
    if (it == FItems.end()) return;
    std::erase(it->second, item);
    if (it->second.empty()) FItems.erase(it);
  }

  // The item of the shell, or null; among several, the one positionOf puts last.
  Item* Find(const IShell* shell, const TPositionOf& positionOf) const {
    if (!shell) return nullptr;
    auto it = FItems.find(shell);
    if (it == FItems.end() || it->second.empty()) return nullptr;
    const auto& items = it->second;
    if (items.size() == 1) return items.front();
    Item* best = nullptr;
    int32_t bestPos = -1;
    for (Item* item : items) {
      const int32_t pos = positionOf(item);
      if (pos > bestPos) {
        bestPos = pos;
        best = item;
      }
    }
    return best;
  }

  size_t ShellCount() const { return FItems.size(); }

 private:
  std::unordered_map<const IShell*, std::vector<Item*>> FItems;
};
