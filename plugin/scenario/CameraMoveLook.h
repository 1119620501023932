#pragma once
// What a camera path item draws with: whether its action plays, the colours
// resolved for the current paint, the captions' font and the pictures of
// captions and marks that the canvas keeps for all its items. The camera path canvas provides it; an
// item on another canvas draws with the painter alone.

#include <QFont>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "canvas/PixelDrawing.h"
#include "utils/Colors.h"
#include "utils/Geometry.h"

struct TCameraAction;

// The colour an item draws in: of a plain mark, of a selected one, or of a
// quiet one (neither selected nor playing) among many, drawn lighter.
enum class TMoveTone : uint8_t { Plain = 0, Selected = 1, Faded = 2 };
constexpr size_t MoveToneCount = 3;

class TCameraMoveLook {
 public:
  virtual ~TCameraMoveLook() = default;

  // Whether only the selected actions' paths, view directions and cones are
  // drawn (their marks and captions always are).
  virtual bool PathsOfSelectedOnly() const = 0;
  // Whether marks neither selected nor playing are drawn lighter: there are
  // many on the plan.
  virtual bool FadesQuietMarks() const = 0;

  // Whether the action plays at the editor's time: its mark is ringed.
  virtual bool IsPlayingAction(const TCameraAction* action) const = 0;

  // Colours of the camera path as resolved for the current paint.
  virtual TColor MoveSelectedColor() const = 0;
  virtual TColor MoveColor() const = 0;
  virtual TColor MoveToneColor(TMoveTone tone) const = 0;
  // The font of the marks' captions, and the height of a line in it.
  virtual const QFont& MoveCaptionFont() const = 0;
  virtual int32_t MoveCaptionHeight() const = 0;
  // A caption written once in the colour of a tone, with its one-pixel halo
  // (HaloTextImage), kept for later paints.
  virtual const TPixelSprite& MoveCaptionImage(const QString& text, TMoveTone tone) = 0;
  // Changes whenever those kept captions are dropped (a new colour or font,
  // or too many kept), and is never the same for two tones: a picture
  // taken before stays right while it holds.
  virtual uint64_t MoveCaptionGeneration(TMoveTone tone) const = 0;
  // The camera mark in the colour of a tone, drawn with its point at
  // MoveMarkOrigin of the picture.
  virtual const TPixelSprite& MoveMarkImage(TMoveTone tone) = 0;
  static TPoint MoveMarkOrigin() { return {12, 7}; }
};
