#include "monitor/date_texts.hpp"

namespace csrc::monitor {

namespace {

Text twoDigits(int value) {
    Text text = std::to_string(value);
    if (value < 10) {
        text.insert(0, "0");
    }
    return text;
}

}  // namespace

DateTexts makeDateTexts(const ui::LocalDate& date) {
    DateTexts texts{twoDigits(date.month), twoDigits(date.day), {}};
    texts.today = std::to_string(date.year) + "-" + texts.month + "-" + texts.day;
    return texts;
}

Text dateCaption(const Text& today) {
    Text caption{captionPrefix};
    caption += today;
    caption += captionSuffix;
    return caption;
}

}  // namespace csrc::monitor
