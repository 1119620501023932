#pragma once
// Small pictures that many items draw alike (a label, a mark at one sub-pixel
// offset), painted once onto a clear image and copied onto later frames with
// the direct pixel drawing. Keyed by whatever decides the picture; entries
// stay where they are until the cache is cleared, so a reference to one holds
// for the rest of a paint.

#include "canvas/PixelDrawing.h"

#include <QImage>
#include <QPainter>
#include <QSize>

#include <cstddef>
#include <unordered_map>

template <class Key, class Hash = std::hash<Key>>
class TSpriteCache {
 public:
  explicit TSpriteCache(size_t maxEntries = 4096) : FMaxEntries(maxEntries) {}

  // The sprite of `key`; the first time, `paint`(QPainter&) draws it onto a
  // clear image of `size` pixels. A full cache starts again.
  template <class Paint>
  const TPixelSprite& Get(const Key& key, QSize size, Paint&& paint) {
    auto it = FEntries.find(key);
    if (it != FEntries.end()) return it->second;
    if (FEntries.size() >= FMaxEntries) FEntries.clear();
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      paint(painter);
    }
    return FEntries.emplace(key, MakePixelSprite(image)).first->second;
  }

  void Clear() { FEntries.clear(); }
  size_t Size() const { return FEntries.size(); }

 private:
  size_t FMaxEntries;
  std::unordered_map<Key, TPixelSprite, Hash> FEntries;
};
