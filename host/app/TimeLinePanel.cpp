#include "TimeLinePanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>

#include "AppTexts.h"
#include "host/EventsConst.h"

namespace skylance::app {

namespace {

// A click on the track jumps there at once (not a page at a time), and the
// handle stays under the mouse for a drag. Keys with Alt are commands of
// the window (a plug-in's "previous/next action"), never a step of the
// time line: while such a command is disabled its key reaches the slider,
// which would otherwise nudge the time by a step.
class JumpSlider final : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->modifiers() & Qt::AltModifier) {
      event->ignore();
      return;
    }
    QSlider::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      QStyleOptionSlider option;
      initStyleOption(&option);
      const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
      if (!handle.contains(event->position().toPoint())) {
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const int span = std::max(1, groove.width() - handle.width());
        const int x = event->position().toPoint().x() - groove.x() - handle.width() / 2;
        setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), std::clamp(x, 0, span), span));
      }
    }
    QSlider::mousePressEvent(event);
  }
};

}  // namespace

TimeLinePanel::TimeLinePanel(Host& host, int32_t languageId, QWidget* parent)
    : QWidget(parent), host_(host), languageId_(languageId) {
  setObjectName(QStringLiteral("timeLine"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(8);

  play_ = new QToolButton(this);
  play_->setObjectName(QStringLiteral("playButton"));
  play_->setAutoRaise(true);
  play_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(play_, &QToolButton::clicked, this, [this] { IsPlaying() ? StopPlaying() : StartPlaying(); });
  layout->addWidget(play_);

  slider_ = new JumpSlider(Qt::Horizontal, this);
  slider_->setMinimumWidth(80);
  slider_->setObjectName(QStringLiteral("timeSlider"));
  slider_->setRange(0, length_);
  slider_->setSingleStep(100);
  slider_->setPageStep(1000);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(5000);
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (syncing_) return;
    host_.SetCurrentTime(value);
  });
  layout->addWidget(slider_, 1);

  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("timeLabel"));
  label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000 / 00:00:00.000")) + 8);
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(label_);

  timer_.setInterval(FrameInterval);
  connect(&timer_, &QTimer::timeout, this, &TimeLinePanel::Tick);

  timeSub_ = host_.events().SubscribeHost(evEditorTimeLineChanged, [this](const TGUID&, void*) { SyncFromEditor(); });
  SetLanguage(languageId_);
  setMinimumHeight(minimumSizeHint().height());
  SyncFromEditor();
}

TimeLinePanel::~TimeLinePanel() { host_.events().Unsubscribe(timeSub_); }

void TimeLinePanel::SetLanguage(int32_t languageId) {
  languageId_ = languageId;
  slider_->setToolTip(Text(Txt::SliderTip, languageId_));
  label_->setToolTip(Text(Txt::TimeLabelTip, languageId_));
  UpdateButton();
}

void TimeLinePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool compact = width() < CompactWidth;
  if (compact != compact_) {
    compact_ = compact;
    UpdateButton();
  }
}

void TimeLinePanel::SetShowLength(int32_t ms) {
  length_ = std::max<int32_t>(1000, ms);
  const QSignalBlocker block(slider_);
  slider_->setRange(0, length_);
  SyncFromEditor();
}

void TimeLinePanel::SyncFromEditor() {
  const int32_t now = host_.editor().GetCurrentTime();
  if (now > length_) {
    length_ = now;
    const QSignalBlocker block(slider_);
    slider_->setRange(0, length_);
  }
  syncing_ = true;
  slider_->setValue(std::clamp(now, 0, length_));
  syncing_ = false;
  UpdateLabel();
}

void TimeLinePanel::StartPlaying() {
  if (IsPlaying()) return;
  playFrom_ = host_.editor().GetCurrentTime();
  // From the end, play again from the start.
  if (playFrom_ >= length_ || playFrom_ < 0) playFrom_ = 0;
  stopAt_ = -1;
  host_.StartPlayer(playFrom_);
  host_.SetCurrentTime(playFrom_);
  clock_.start();
  timer_.start();
  UpdateButton();
}

void TimeLinePanel::PlayRange(int32_t from, int32_t to) {
  StopPlaying();
  // Not cut at the show's end: an action that ends past it plays whole, the
  // slider following.
  playFrom_ = std::max(from, 0);
  stopAt_ = std::max(to, playFrom_);
  host_.StartPlayer(playFrom_);
  host_.SetCurrentTime(playFrom_);
  clock_.start();
  timer_.start();
  UpdateButton();
}

void TimeLinePanel::StopPlaying() {
  if (!IsPlaying()) return;
  timer_.stop();
  host_.StopPlayer();
  UpdateButton();
}

void TimeLinePanel::Tick() {
  if (!IsPlaying()) return;
  const int64_t at = int64_t(playFrom_) + clock_.elapsed();
  const int32_t end = stopAt_ >= 0 ? stopAt_ : length_;
  if (at >= end) {
    host_.SetCurrentTime(end);
    StopPlaying();
    return;
  }
  host_.SetCurrentTime(int32_t(at));
}

void TimeLinePanel::UpdateLabel() {
  const int format = host_.editor().GetTimeFormat();
  label_->setText(QStringLiteral("%1 / %2").arg(FormatTimeLabel(host_.editor().GetCurrentTime(), format),
                                                FormatTimeLabel(length_, format)));
}

void TimeLinePanel::UpdateButton() {
  const bool playing = IsPlaying();
  play_->setText(Text(playing ? Txt::Stop : Txt::Play, languageId_));
  play_->setToolTip(Text(Txt::PlayTip, languageId_));
  // In a narrow window only the icon, so that the slider and the time keep
  // their room; otherwise as wide as the longer of its two texts, so the
  // slider does not jump when the text changes.
  play_->setToolButtonStyle(compact_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  const QFontMetrics metrics = play_->fontMetrics();
  const int textWidth = std::max(metrics.horizontalAdvance(Text(Txt::Play, languageId_)),
                                 metrics.horizontalAdvance(Text(Txt::Stop, languageId_)));
  play_->setMinimumWidth(compact_ ? 0 : textWidth + 16 + 24);
  // Drawn in the accent colour, which reads on light and dark styles alike.
  QPixmap icon(16, 16);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(47, 125, 209));
  if (playing)
    painter.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
  else
    painter.drawPolygon(QPolygonF{QPointF(4, 2), QPointF(14, 8), QPointF(4, 14)});
  painter.end();
  play_->setIcon(QIcon(icon));
}

}  // namespace skylance::app
