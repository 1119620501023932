/*
 * Turns a profile mark into a tooltip sentence: the time is formatted first, then the mark's kind
 * picks a translatable pattern whose places are filled with the figures.
 */
#include "scenario/ProfileMarkTexts.h"

#include "scenario/CameraMoveMath.h"
#include "utils/LangManager.h"
#include "utils/SystemUtils.h"

QString ProfileMarkText(const TProfileMark& mark, double speedLimit, uint8_t timeFormat) {
  TLangManager& lang = LangManager();
  const QString at = TimeToText(mark.Time, timeFormat);
  switch (mark.What) {
    case TProfileMark::SpeedJump:
      // arg with several strings fills all places in one pass, so a percent sign inside an
      // inserted text is not expanded again.
      return lang.ConstantText(QStringLiteral("PROFILE_SPEED_JUMP"),
                               QString::fromUtf8("Скорость меняется скачком на %1 м/с в %2"))
          .arg(MetresText(mark.Value), at);
    case TProfileMark::BelowGround:
      return lang.ConstantText(QStringLiteral("PROFILE_BELOW_GROUND"),
                               QString::fromUtf8("Камера под землёй (высота %1 м) в %2"))
          .arg(MetresText(mark.Value), at);
    case TProfileMark::OverLimit:
      return lang.ConstantText(QStringLiteral("PROFILE_OVER_LIMIT"),
                               QString::fromUtf8("Скорость %1 м/с выше предела %2 м/с в %3"))
          .arg(MetresText(mark.Value), MetresText(speedLimit), at);
  }
  // A kind outside the three gives an empty text.
  return {};
}
