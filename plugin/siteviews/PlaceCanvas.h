#pragma once
// TPlaceCanvas: the canvas of the site plan. Products (TPlaceItem) at their
// site positions with firing-angle arrows, caption groups that count the
// products of one model standing together, the grid labelled in whole metres
// (TPlaceGrid) and the host's camera (TPlaceCamera). Selecting on the plan
// tells the host; a double click on the camera sends its pose.

#include "canvas/ExtControlItems.h"
#include "siteviews/PlaceCaptions.h"
#include "siteviews/ShellsCanvas.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>

#include <string>
#include <unordered_map>
#include <vector>

class TPlaceCamera;

class TPlaceGrid : public TExtControlGrid {
 public:
  explicit TPlaceGrid(TItemsCanvas* canvas) : TExtControlGrid(canvas) {}
  // Whole metres, rounded halves to even, on both axes.
  void GetLabelText(uint8_t axis, QString& text, float value) override;
};

class TPlaceCanvas : public TShellsCanvas {
 public:
  // Create canvases through TItemsCanvas::Create<T>(), which also runs Initialize.
  explicit TPlaceCanvas(QWidget* owner);
  ~TPlaceCanvas() override;

  // The base's defaults with the selection frame.
  void Initialize() override;
  // Frees the caption groups of the last paint and resolves the paint's
  // colours, then the base.
  void PaintBeforeItems(QPainter& canvas) override;
  // The base's, the host's camera (it follows the 3D view at idle and while
  // the show plays), and whether the captions are drawn live: while a
  // product moves.
  void CollectLiveItems(std::vector<TItemsCanvasItem*>& live) override;
  // The base's, and the products that may reach the host camera's mark:
  // products lie above the camera.
  void CollectItemsOverLive(std::vector<TItemsCanvasItem*>& over) override;
  // The base's, and the plan's display options shared by every plan.
  uint64_t StillSettings() const override;
  // A product, while the captions are in the still image: they count it.
  bool StillDrawsFrom(const TItemsCanvasItem* item) const override;
  // Stage 0 of the items, then the caption groups are collected.
  void PaintItemsUnder(QPainter& canvas) override;
  // The captions are drawn, then the items' stages 1 to 3 over them.
  void PaintItemsMain(QPainter& canvas) override;
  // Stage 4 of the items (the captions have nothing for it).
  void PaintItemsOver(QPainter& canvas) override;
  // A double click on the camera sends its pose to the host.
  void DoMouseDblClick() override;
  // The base's selection, which the products carry into the editor's
  // selection; then project-changed and editor-selection-changed, in that order.
  void SelectItems(const std::vector<TControlCanvasItem*>& list) override;

  // Called for the caption stages of each paint: 0 collects the groups, 2
  // draws them; other stages do nothing.
  virtual void PaintShellCaptions(QPainter& canvas, uint8_t stage);
  // Creates the plan's grid on this canvas.
  virtual TPlaceGrid* AddPlaceGrid();
  // Creates a camera item on this canvas.
  virtual TPlaceCamera* AddPlaceCamera();

  // The caption groups of the current paint.
  const TPlaceCaptionGroups& ShellsCaptions() const { return FShellsCaptions; }

 protected:
  TPlaceCaptionGroups FShellsCaptions;

 private:
  // Whether the pass under way draws the captions: in their own layer.
  bool PaintsCaptionsNow() const;
  bool FCaptionsLive = false;

  // What the groups were collected from: the products' anchors and model
  // names, in order. A paint that finds the same keeps the groups it has (a
  // refresh or a selection change mostly moves nothing).
  struct TCaptionInputs {
    std::vector<TPoint> Anchors;
    std::string Names;           // one after the other
    std::vector<uint32_t> Ends;  // where each name ends in Names
    bool operator==(const TCaptionInputs&) const = default;
    void Clear() {
      Anchors.clear();
      Names.clear();
      Ends.clear();
    }
  };

  void CollectShellCaptions();
  // A paint whose stage 0 collected nothing has no groups.
  void DropUncollectedCaptions();
  void DrawShellCaptions(QPainter& canvas);
  // A caption line ("count X name") written once onto a clear image and kept
  // for later paints: thousands of captions share a few dozen texts. The
  // entries stay where they are until the cache is cleared.
  const TPixelSprite& CaptionImage(const QByteArray& name, int32_t count);

  struct TCaptionKey {
    QByteArray Name;
    int32_t Count;
    bool operator==(const TCaptionKey&) const = default;
  };
  struct TCaptionKeyHash {
    size_t operator()(const TCaptionKey& key) const { return qHash(key.Name, size_t(key.Count)); }
  };
  std::unordered_map<TCaptionKey, TPixelSprite, TCaptionKeyHash> FCaptionImages;
  TColor FCaptionImagesColor = 0;  // the ink of the images held
  TColor FCaptionImagesHalo = 0;   // and their halo
  int32_t FCaptionLineHeight = 0;
  // The caption lines of a paint, kept to reuse their memory.
  struct TCaptionLine {
    int32_t Y;
    int32_t X;
    const TPixelSprite* Image;
  };
  std::vector<TCaptionLine> FCaptionLines;
  TCaptionInputs FCaptionInputs;      // of the groups held
  TCaptionInputs FNextCaptionInputs;  // of the paint under way
  bool FCaptionsCollected = false;    // in this paint
  bool FCaptionsHeld = false;         // FShellsCaptions matches FCaptionInputs
  uint64_t FCaptionGroupsVersion = 0;  // counts the times the groups were made again
  // What FCaptionLines were laid out for.
  uint64_t FCaptionLinesVersion = 0;
  QSize FCaptionLinesFrame;
};
