#pragma once
// TPlaceCanvas: the canvas of the site plan. Products (TPlaceItem) at their
// site positions with firing-angle arrows, caption groups that count the
// products of one model standing together, the grid labelled in whole metres
// (TPlaceGrid) and the host's camera (TPlaceCamera). Selecting on the plan
// tells the host; a double click on the camera sends its pose.

#include "canvas/ExtControlItems.h"
#include "siteviews/CaptionReach.h"
#include "siteviews/PlaceCaptions.h"
#include "siteviews/ShellsCanvas.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>

#include <optional>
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
  // colours, then the base; in the live part, the captions that moved
  // products change are then drawn (see DrawMovedCaptions).
  void PaintBeforeItems(QPainter& canvas) override;
  // The base's and the host's camera (it follows the 3D view at idle and
  // while the show plays); notes which products are live.
  void CollectLiveItems(std::vector<TItemsCanvasItem*>& live) override;
  // The base's, and the products that may reach the host camera's mark:
  // products lie above the camera.
  void CollectItemsOverLive(std::vector<TItemsCanvasItem*>& over) override;
  // The base's, and the plan's display options shared by every plan.
  uint64_t StillSettings() const override;
  // A product's mark, its longest arrow with the barbs, and a margin; the
  // captions are laid out by the canvas, the camera and its paths always drawn.
  std::optional<int32_t> DrawReachPixels() const override;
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

  // The caption groups of the still image: of every product that is not
  // live.
  const TPlaceCaptionGroups& ShellsCaptions() const { return FShellsCaptions; }
  // The caption groups of the live part at the last paint: of the live
  // products and of the products whose groups they can join or leave.
  const TPlaceCaptionGroups& MovedCaptions() const { return FMovedCaptions; }

 protected:
  TPlaceCaptionGroups FShellsCaptions;

 private:
  // Whether the pass under way draws the captions: the still image and a
  // whole paint do; the live part draws those of moved products over
  // the still image's instead.
  bool PaintsCaptionsNow() const;
  // Whether a product counts in the captions (by the display options).
  bool TakesPartInCaptions(TPlaceItem* item) const;
  // The products that are live at this paint, with their places in Items.
  struct TLiveProduct {
    size_t Index;
    TPlaceItem* Item;
  };
  std::vector<TLiveProduct> FLiveProducts;
  // The products found over the camera's marks, with what they were found
  // for: the marks, the view, the still items' changes and the live items.
  struct TOverCameraKey {
    std::vector<TPoint> Marks;
    TViewTransform View;
    uint64_t StillChanges = 0;
    std::vector<TItemsCanvasItem*> Live;
    bool operator==(const TOverCameraKey&) const = default;
  };
  std::optional<TOverCameraKey> FOverCameraKey;
  std::vector<TItemsCanvasItem*> FOverCamera;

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
  // A whole paint with live products: every product's captions, collected
  // apart from those of the still image.
  void CollectWholeCaptions();
  // The live part of a frame in which products move. The still image holds
  // the captions of the other products. Those that a moved product can join
  // or leave (TCaptionReach) are grouped again with the moved ones, and
  // where the captions differ (the still image's lines of those groups and
  // the new lines) the frame is drawn again from the still image as it was
  // under the captions: every caption line there, then the items over them.
  void DrawMovedCaptions(QPainter& canvas);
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
    int32_t Group;  // index of its group
  };
  // The order captions are written in: by rows, then from the left; lines
  // on one spot by their text, so that any split of them draws the same.
  static bool LineBefore(const TCaptionLine& a, const TCaptionLine& b);
  // The lines of `groups` that show in the frame, in that order; of those
  // groups only that `only` marks, when it is given.
  void LayOutCaptionLines(const TPlaceCaptionGroups& groups, std::vector<TCaptionLine>& lines,
                          const std::vector<char>* only = nullptr);
  // Resolves the captions' colours (dropping images of other colours).
  void PrepareCaptionImages();
  std::vector<TCaptionLine> FCaptionLines;
  // Per entry of FCaptionInputs: its place in Items and its group.
  std::vector<size_t> FCaptionIndexes;
  std::vector<int32_t> FCaptionGroupOf;
  // The still products' anchors indexed for the reach of moved ones, made
  // for the groups of one version.
  TCaptionReach FCaptionReach;
  uint64_t FCaptionReachVersion = 0;
  // The groups of a whole paint with live products, and their lines.
  TPlaceCaptionGroups FWholeCaptions;
  std::vector<TCaptionLine> FWholeCaptionLines;
  // The live part's groups and lines.
  TPlaceCaptionGroups FMovedCaptions;
  std::vector<TCaptionLine> FMovedCaptionLines;
  // The still image as it was before its captions were drawn, taken when
  // products are live, with the view it was drawn for; and a frame-sized
  // image to draw parts of the frame on.
  QImage FUnderCaptions;
  TViewTransform FUnderCaptionsView;
  QImage FPartImage;
  TCaptionInputs FCaptionInputs;      // of the groups held
  TCaptionInputs FNextCaptionInputs;  // of the paint under way
  bool FCaptionsCollected = false;    // in this paint
  bool FCaptionsHeld = false;         // FShellsCaptions matches FCaptionInputs
  // What the inputs held were collected from: the items' reported changes,
  // the view, the options and the live items. The same again (the parts of
  // one frame painted one by one) gives the same inputs, not collected again.
  struct TCaptionsSource {
    uint64_t Changes = 0;
    TViewTransform View;
    uint64_t Settings = 0;
    std::vector<TItemsCanvasItem*> Live;
    bool operator==(const TCaptionsSource&) const = default;
  } FCaptionsSource;
  uint64_t FCaptionGroupsVersion = 0;  // counts the times the groups were made again
  // What FCaptionLines were laid out for.
  uint64_t FCaptionLinesVersion = 0;
  QSize FCaptionLinesFrame;
};
