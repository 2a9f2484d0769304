// UI debug components for test scenes and tools; the game's own scenes never use them.
#include <string>
#include "platform/data/fields.h"
#include "platform/core/trace.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace sf {

// Counts the clicks of the buttons that call Count, shows "<prefix><count>" on
// `label`, steps `gauge`'s fill amount by a tenth each time (wrapping after full) and
// traces "ui-count" with the count.
class UiClickCounter : public Component {
    SF_COMPONENT(UiClickCounter, Component)
public:
    Handle<Text> label;
    Handle<Image> gauge;
    std::string prefix = "Clicks: ";
    int count = 0;

    void OnStart() override { Show(); }
    void Count() {
        ++count;
        if (Image* g = gauge.Get()) g->fillAmount = g->fillAmount >= 0.999f ? 0.1f : g->fillAmount + 0.1f;
        Show();
        Trace::Emit("ui-count", {{"count", count}});
    }

private:
    void Show() {
        if (Text* t = label.Get()) t->text = prefix + std::to_string(count);
    }
};

SF_DEFINE_COMPONENT(UiClickCounter) {
    type.Field("label", &UiClickCounter::label);
    type.Field("gauge", &UiClickCounter::gauge);
    type.Field("prefix", &UiClickCounter::prefix);
    type.Field("count", &UiClickCounter::count);
    type.Op("Count", &UiClickCounter::Count);
}

}  // namespace sf
