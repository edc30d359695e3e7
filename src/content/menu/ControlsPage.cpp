/*
 * Turns the current bindings into display rows and writes them into the page's text columns on
 * each enable. The four driving rows come first, then one for each button action. onEnable pairs
 * rows with texts by index alone, so the page's layout must keep the order that rows produces.
 */
#include "content/menu/ControlsPage.h"

#include <cctype>

#include "content/Strings.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyNames.h"

namespace curbside::content {

namespace {

std::string keyList(const std::vector<int>& codes) {
    std::string s;
    for (int c : codes) s += (s.empty() ? "" : ", ") + KeyNames::name(c);
    return s;
}

// The platform's names ("a", "dpup", "start") as printed on a pad.
std::string padLabel(const std::string& list) {
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        std::string shown = word;
        // "dpup" becomes the translated d-pad word followed by "up", "a" becomes "A" and "start"
        // becomes "Start".
        if (word.rfind("dp", 0) == 0) shown = tr("ControlsDpad") + " " + word.substr(2);
        else if (word.size() == 1) shown = std::string(1, static_cast<char>(std::toupper(word[0])));
        else shown[0] = static_cast<char>(std::toupper(shown[0]));
        out += (out.empty() ? "" : ", ") + shown;
        word.clear();
    };
    for (char c : list) {
        if (c == ',' || c == ' ') flush();
        else word += c;
    }
    // The last word has no separator after it: without this call "a, start" would give only "A".
    flush();
    return out;
}

} // namespace

std::vector<ControlsPage::Row> ControlsPage::rows() {
    static const InputBindings defaults;
    const InputSystem* input = Engine::hasCurrent() ? Engine::current().system<InputSystem>() : nullptr;
    const InputBindings& b = input ? input->bindings() : defaults;
    const AxisKeys& v = b.axes.at("Vertical");
    const AxisKeys& h = b.axes.at("Horizontal");
    std::vector<Row> out{
        {tr("ControlsAccelerate"), keyList(v.positive), tr("ControlsAcceleratePad")},
        {tr("ControlsBrake"), keyList(v.negative), tr("ControlsBrakePad")},
        {tr("ControlsSteer"), keyList(h.negative) + " / " + keyList(h.positive), tr("ControlsSteerPad")},
        {tr("ControlsTilt"), keyList(b.tilt.negative) + " / " + keyList(b.tilt.positive), tr("ControlsTiltPad")},
    };
    for (const ActionInfo& a : InputBindings::buttonActions())
        out.push_back({tr("Controls" + std::string(a.name)), b.keysOf(a.name), padLabel(b.padOf(a.name))});
    return out;
}

void ControlsPage::onEnable() {
    std::vector<Row> r = rows();
    for (size_t i = 0; i < r.size(); ++i) {
        // The columns may be shorter than the list: rows beyond them are not shown, and texts
        // beyond the last row keep what they had.
        if (i < keys.size())
            if (Text* t = keys[i].get()) t->text = r[i].keys;
        if (i < pads.size())
            if (Text* t = pads[i].get()) t->text = r[i].pad;
    }
}

} // namespace curbside::content
