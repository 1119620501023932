#include "siteviews/PlaceCanvas.h"

#include "host/EventsConst.h"
#include "siteviews/PlaceCamera.h"
#include "siteviews/PlaceItem.h"
#include "siteviews/PlaceMath.h"
#include "siteviews/PlaceOptions.h"
#include "siteviews/SiteHost.h"
#include "utils/SystemUtils.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

void TPlaceGrid::GetLabelText(uint8_t, QString& text, float value) { text = QString::number(RoundToInt(value)); }

TPlaceCanvas::TPlaceCanvas(QWidget* owner) : TShellsCanvas(owner) {}

TPlaceCanvas::~TPlaceCanvas() = default;

void TPlaceCanvas::Initialize() {
  TShellsCanvas::Initialize();
  SetOptions(Options() | ccoSelectionFrame);
}

void TPlaceCanvas::PaintBeforeItems(QPainter& canvas) {
  FShellsCaptions.Clear();
  RefreshPalette();
  TShellsCanvas::PaintBeforeItems(canvas);
}

void TPlaceCanvas::PaintItemsUnder(QPainter& canvas) {
  TShellsCanvas::PaintItemsUnder(canvas);
  PaintShellCaptions(canvas, 0);
}

void TPlaceCanvas::PaintItemsMain(QPainter& canvas) {
  PaintShellCaptions(canvas, 2);
  TShellsCanvas::PaintItemsMain(canvas);
}

void TPlaceCanvas::PaintItemsOver(QPainter& canvas) {
  TShellsCanvas::PaintItemsOver(canvas);
  PaintShellCaptions(canvas, 4);
}

void TPlaceCanvas::PaintShellCaptions(QPainter& canvas, uint8_t stage) {
  if (stage == 0)
    CollectShellCaptions();
  else if (stage == 2)
    DrawShellCaptions(canvas);
}

void TPlaceCanvas::CollectShellCaptions() {
  const TViewTransform view = Transform();
  for (const auto& entry : FItems) {
    auto* item = dynamic_cast<TPlaceItem*>(entry.get());
    if (!item || !(PlaceCaptionsAlways || item->GetSelected())) continue;
    const TRectF b = item->BoundsResult();
    if (!IsFiniteRect(b)) continue;
    const TPoint a{view.PointToPixel({b.Right, b.Bottom}).X, view.PointToPixel({b.Left, b.Top}).Y};
    FShellsCaptions.Add(a, item->ModelName());
  }
}

void TPlaceCanvas::DrawShellCaptions(QPainter& canvas) {
  if (FShellsCaptions.Count() == 0) return;
  canvas.save();
  canvas.setBrush(Qt::NoBrush);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  canvas.setFont(font);
  const TColor color = Palette().Selected;
  canvas.setPen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
  const QFontMetrics metrics(font);
  const int32_t lineHeight = metrics.height();
  const int32_t ascent = metrics.ascent();
  // Groups whose lines all lie outside the frame are not laid out at all.
  const int64_t w = width(), h = height();
  for (const auto& group : FShellsCaptions.Groups()) {
    const int64_t top = int64_t(group->Pos.Y) + PlaceShellHalf;
    const int64_t bottom = top + int64_t(lineHeight) * group->Count;
    if (group->Pos.X >= w || bottom < 0 || top >= h || int64_t(group->Pos.X) + 4000 < 0) continue;
    for (int32_t r = 0; r < group->Count; ++r) {
      const int64_t y = top + int64_t(r) * lineHeight;
      if (y >= h) break;
      if (y + lineHeight < 0) continue;
      const QByteArray& name = group->Items[size_t(r)];
      const QString text = QString::number(group->ItemCounts[size_t(r)]) + QStringLiteral(" X ") +
                           QString::fromUtf8(name);
      canvas.drawText(group->Pos.X, int32_t(y) + ascent, text);
    }
  }
  canvas.restore();
}

TPlaceGrid* TPlaceCanvas::AddPlaceGrid() { return CreateItem<TPlaceGrid>(); }

TPlaceCamera* TPlaceCanvas::AddPlaceCamera() { return CreateItem<TPlaceCamera>(); }

void TPlaceCanvas::DoMouseDblClick() {
  TShellsCanvas::DoMouseDblClick();
  if (auto* camera = dynamic_cast<TPlaceCamera*>(GetItemAt(FMouseDownPosF)))
    SiteSend(evSetCamera, &camera->Data());
}

void TPlaceCanvas::SelectItems(const std::vector<TControlCanvasItem*>& list) {
  TShellsCanvas::SelectItems(list);
  SiteSend(evProjectChanged, nullptr);
  SiteSend(evEditorSelectionChanged, nullptr);
}
