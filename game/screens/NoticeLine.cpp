#include "game/screens/NoticeLine.h"

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Ui.h"
#include "game/screens/PageBase.h"
#include "game/screens/PageWidgets.h"

using namespace engine;

namespace {
constexpr int kOrderNotice = 90;  // above the popups' canvas at 50
}

NoticeLine& NoticeLine::Build(Node& root) {
    Node& page = pagewidgets::pageNode(root, "NoticeLine", kOrderNotice);
    auto& notice = page.addComponent<NoticeLine>();
    Node& line = pagewidgets::uiImage(page, "line", "", ui::at({0.5f, 1.0f}, {0, -40}, {1080, 72}), Color::black(0.7f));
    line.getComponent<Image>()->raycastTarget = false;  // taps go through to the page below
    notice.label = &pagewidgets::uiText(line, "label", "", 36, ui::stretch(), Color::white());
    notice.line = &line;
    line.setActive(false);
    page.setActive(true);
    return notice;
}

NoticeLine::NoticeLine() {
    if (!Instance) Instance = this;
}

NoticeLine::~NoticeLine() {
    if (Instance == this) Instance = nullptr;
}

void NoticeLine::Show(std::string_view text, float seconds) {
    PageBase::setLabel(label, text);
    left_ = seconds;
    if (line) line->setActive(true);
}

bool NoticeLine::showing() const { return line && line->activeSelf(); }

void NoticeLine::update(float dt) {
    const bool problem = !PrefsStore::saveProblem().empty();
    if (problem && !sawProblem_) Show(kSaveProblemText);
    sawProblem_ = problem;
    if (left_ > 0) {
        left_ -= dt;
        if (left_ <= 0 && line) line->setActive(false);
    }
}

std::string NoticeLine::describe() const { return showing() ? "NoticeLine shows " + PageBase::labelText(label) : "NoticeLine"; }
