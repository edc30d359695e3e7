/*
 * Shows the current bindings as text and changes them from key or pad presses. rows() builds the
 * text and rowBindings() says what each row changes; both use the same row index, which also
 * indexes the keys and pads cells. A remap goes through listen(), whose callback edits a copy of
 * the bindings, hands it to rebindAndSave and then refreshes the cells. The stick rows skip the
 * listening and swap at once.
 */
#include "content/menu/ControlsPage.h"

#include <cctype>

#include "content/Strings.h"
#include "platform/core/Engine.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyNames.h"
#include "platform/ui/UiSystem.h"

namespace curbside::content {

namespace {

// Joins the names with a comma and a space; an empty list gives an empty string.
std::string keyList(const std::vector<int>& codes) {
    std::string s;
    for (int c : codes) s += (s.empty() ? "" : ", ") + KeyNames::name(c);
    return s;
}

// The platform's names ("a", "dpup", "start") as printed on a pad.
std::string padLabel(const std::string& list) {
    // A list "a, dpup" becomes "A" and then the D-pad text followed by "up". The space after the
    // comma flushes an empty word, which adds nothing.
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        std::string shown = word;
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
    // The last word has no separator behind it, so it is flushed here.
    flush();
    return out;
}

// The two sticks' names: the steering one's text is the left stick's, the tilt one's the right's.
std::string stick(InputBindings::Stick s) {
    return tr(s == InputBindings::Stick::Left ? "ControlsSteerPad" : "ControlsTiltPad");
}

}  // namespace

std::vector<ControlsPage::Row> ControlsPage::rows() {
    // Static because b may refer to it for the rest of the call.
    static const InputBindings defaults;
    const InputSystem* input = Engine::hasCurrent() ? Engine::current().system<InputSystem>() : nullptr;
    const InputBindings& b = input ? input->bindings() : defaults;
    const AxisKeys& v = b.axes.at("Vertical");
    const AxisKeys& h = b.axes.at("Horizontal");
    std::vector<Row> out{
        {tr("ControlsAccelerate"), keyList(v.positive), tr("ControlsAcceleratePad")},
        {tr("ControlsBrake"), keyList(v.negative), tr("ControlsBrakePad")},
        {tr("ControlsSteer"), keyList(h.negative) + " / " + keyList(h.positive), stick(b.steerStick)},
        {tr("ControlsTilt"), keyList(b.tilt.negative) + " / " + keyList(b.tilt.positive), stick(b.tiltStick)},
    };
    // The button rows follow the four fixed ones, so the first action is row 4.
    for (const ActionInfo& a : InputBindings::buttonActions())
        out.push_back({tr("Controls" + std::string(a.name)), b.keysOf(a.name), padLabel(b.padOf(a.name))});
    return out;
}

namespace {

// What a row of rows() binds: its keys, and its gamepad cell.
enum class KeysOf { AxisPositive, AxisNegative, AxisPair, TiltPair, Button };
// Decides what pressing the pad cell does: triggers ignore it, buttons listen, sticks swap.
enum class PadOf { Triggers, SteerStick, TiltStick, Button };
struct RowBinding {
    KeysOf keys;
    PadOf pad;
    std::string name;  ///< the axis or button
};

// Must keep the order of rows(): the callers look up a row here by the index it has on the page,
// so a row added to one only would make presses rebind the wrong control.
std::vector<RowBinding> rowBindings() {
    std::vector<RowBinding> out{{KeysOf::AxisPositive, PadOf::Triggers, "Vertical"},
                                {KeysOf::AxisNegative, PadOf::Triggers, "Vertical"},
                                {KeysOf::AxisPair, PadOf::SteerStick, "Horizontal"},
                                {KeysOf::TiltPair, PadOf::TiltStick, ""}};
    for (const ActionInfo& a : InputBindings::buttonActions()) out.push_back({KeysOf::Button, PadOf::Button, a.name});
    return out;
}

InputSystem* input() { return Engine::hasCurrent() ? Engine::current().system<InputSystem>() : nullptr; }
UiSystem* ui() { return Engine::hasCurrent() ? Engine::current().system<UiSystem>() : nullptr; }

}  // namespace

void ControlsPage::remapKeys(size_t row) { listen(row, false, 0); }

void ControlsPage::remapPad(size_t row) {
    const std::vector<RowBinding> rb = rowBindings();
    InputSystem* in = input();
    // The accelerate and brake rows stop here: their pad cells cannot be remapped.
    if (row >= rb.size() || !in || rb[row].pad == PadOf::Triggers) return;
    if (rb[row].pad == PadOf::Button) {
        listen(row, true, 0);
        return;
    }
    // The two stick rows swap: one stick steers, the other leans.
    InputBindings b = in->bindings();
    using Stick = InputBindings::Stick;
    // The tilt stick is set from the new steering stick, so the two always end up different:
    // steering on Left gives steering Right and tilt Left.
    b.steerStick = b.steerStick == Stick::Left ? Stick::Right : Stick::Left;
    b.tiltStick = b.steerStick == Stick::Left ? Stick::Right : Stick::Left;
    in->rebindAndSave(b);
    refresh();
}

// Puts the prompt in the row's cell and waits for one press. `step` matters only for key pairs: 0
// binds the negative (left) side, 1 the positive (right) side.
void ControlsPage::listen(size_t row, bool pad, int step) {
    const std::vector<RowBinding> rb = rowBindings();
    UiSystem* u = ui();
    if (row >= rb.size() || !u || !input()) return;
    const bool pair = !pad && (rb[row].keys == KeysOf::AxisPair || rb[row].keys == KeysOf::TiltPair);
    const std::vector<Ref<Text>>& cells = pad ? pads : keys;
    if (row < cells.size())
        if (Text* t = cells[row].get())
            t->text = tr(pad             ? "RemapPressButton"
                             : !pair     ? "RemapPressKey"
                             : step == 0 ? "RemapPressLeft"
                                         : "RemapPressRight");
    // The press may come after the page has gone, so the callback looks it up again through the
    // Ref.
    Ref<ControlsPage> self(this);
    u->captureNextPress([self, row, pad, step, pair, binding = rb[row]](bool gotPad, int code) {
        ControlsPage* page = self.get();
        InputSystem* in = input();
        if (!page || !in) return;
        // Escape, or a press of the other kind, keeps what was there.
        if (gotPad != pad || (!gotPad && code == KeyNames::code("Escape"))) {
            // Puts the bound names back over the prompt. On the second step of a pair the left key
            // stays changed, as it was saved in the first.
            page->refresh();
            return;
        }
        // Copied when the press arrives, not when listening began, so the second step of a pair
        // builds on the first.
        InputBindings b = in->bindings();
        if (pad) {
            // Replaces the whole list: a button with two bindings keeps just the new one.
            b.padButtons[binding.name] = {code};
        } else {
            AxisKeys& axis = binding.keys == KeysOf::TiltPair ? b.tilt : b.axes[binding.name];
            switch (binding.keys) {
            case KeysOf::AxisPositive: axis.positive = {code}; break;
            case KeysOf::AxisNegative: axis.negative = {code}; break;
            case KeysOf::AxisPair:
            case KeysOf::TiltPair: (step == 0 ? axis.negative : axis.positive) = {code}; break;
            case KeysOf::Button: b.buttons[binding.name] = {code}; break;
            }
        }
        in->rebindAndSave(b);
        page->refresh();
        // Has to follow refresh(), which rewrites all the cells and would wipe the next prompt.
        if (pair && step == 0) page->listen(row, false, 1);
    });
}

void ControlsPage::onEnable() { refresh(); }

// Cells beyond the rows, rows beyond the cells and empty references are skipped.
void ControlsPage::refresh() {
    std::vector<Row> r = rows();
    for (size_t i = 0; i < r.size(); ++i) {
        if (i < keys.size())
            if (Text* t = keys[i].get()) t->text = r[i].keys;
        if (i < pads.size())
            if (Text* t = pads[i].get()) t->text = r[i].pad;
    }
}

}  // namespace curbside::content
