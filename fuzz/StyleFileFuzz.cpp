// Visual style files as the host names them to the plug-in: any file is
// either refused with no change, or becomes the active style with its name,
// colours and sheet applied to a window.
//
// Input: the style file.

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "FuzzSupport.h"
#include "utils/StyleFiles.h"
#include "utils/VisualStyles.h"

namespace {

QWidget& Window() {
  static QWidget* window = [] {
    FuzzApplication();
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QPushButton(QStringLiteral("Button"), w));
    layout->addWidget(new QScrollBar(Qt::Horizontal, w));
    w->resize(120, 60);
    return w;
  }();
  return *window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QWidget& window = Window();
  const QString file = WriteFuzzFile(QStringLiteral("style.qss"),
                                     QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  const std::optional<TStyleFileContent> content = ReadStyleFileContent(file);
  if (content) {
    FUZZ_CHECK(!content->Name.isEmpty());
    FUZZ_CHECK(content->Name == content->Name.trimmed(), content->Name);
    for (auto it = content->Colors.cbegin(); it != content->Colors.cend(); ++it)
      FUZZ_CHECK(it.value() <= 0xFFFFFFu && it.key() == it.key().toLower(), it.key());
  }

  // Every run starts from the system look with one window following the styles.
  TVisualStyleManager& styles = VisualStyles();
  styles.Reset();
  styles.Follow(&window);
  const bool applied = styles.ApplyStyleFile(file);
  FUZZ_CHECK(applied == content.has_value());
  const TVisualStyle* active = styles.ActiveStyle();
  if (!content) {
    FUZZ_CHECK(active == nullptr, QStringLiteral("a refused file changed the style"));
    return 0;
  }
  FUZZ_CHECK(active && active->Name == content->Name);
  FUZZ_CHECK(window.styleSheet() == content->Sheet);
  for (auto it = content->Colors.cbegin(); it != content->Colors.cend(); ++it)
    FUZZ_CHECK(styles.StyleColor(it.key()) ==
               RGBColor(uint8_t(it.value() >> 16), uint8_t(it.value() >> 8), uint8_t(it.value())));
  styles.StyleColor(QLatin1String(scGrid));
  window.ensurePolished();
  // Back to the system look.
  FUZZ_CHECK(styles.ApplyStyleFile(QString()) && styles.ActiveStyle() == nullptr);
  FUZZ_CHECK(window.styleSheet().isEmpty());
  return 0;
}
