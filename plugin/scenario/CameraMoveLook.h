#pragma once
// What a camera path item draws with: whether its action plays, the colours
// resolved for the current paint, the captions' font and the pictures of
// captions and marks that the canvas keeps for all its items. The camera path canvas provides it; an
// item on another canvas draws with the painter alone.

#include <QFont>
#include <QString>
#include <cstdint>

#include "canvas/PixelDrawing.h"
#include "utils/Colors.h"
#include "utils/Geometry.h"

struct TCameraAction;

class TCameraMoveLook {
 public:
  virtual ~TCameraMoveLook() = default;

  // Whether the action plays at the editor's time: its mark is ringed.
  virtual bool IsPlayingAction(const TCameraAction* action) const = 0;

  // Colours of the camera path as resolved for the current paint.
  virtual TColor MoveSelectedColor() const = 0;
  virtual TColor MoveColor() const = 0;
  // The font of the marks' captions, and the height of a line in it.
  virtual const QFont& MoveCaptionFont() const = 0;
  virtual int32_t MoveCaptionHeight() const = 0;
  // A caption written once in the colour of a selected or an unselected
  // mark, with its one-pixel halo (HaloTextImage), kept for later paints.
  virtual const TPixelSprite& MoveCaptionImage(const QString& text, bool selected) = 0;
  // Changes whenever those kept captions are dropped (a new colour or font,
  // or too many kept), and is never the same for the two colours: a picture
  // taken before stays right while it holds.
  virtual uint64_t MoveCaptionGeneration(bool selected) const = 0;
  // The camera mark in the colour of a selected or an unselected mark, drawn
  // with its point at MoveMarkOrigin of the picture.
  virtual const TPixelSprite& MoveMarkImage(bool selected) = 0;
  static TPoint MoveMarkOrigin() { return {12, 7}; }
};
