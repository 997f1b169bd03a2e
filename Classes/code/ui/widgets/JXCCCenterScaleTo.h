#pragma once
// The press effect of buttons: scales the button's offset scale and keeps it
// centred whatever its anchor.
#include "engine/actions/IntervalActions.h"

class JXCCCenterScaleTo : public engine::ScaleTo {
public:
    static JXCCCenterScaleTo* create(float duration, float scale);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    JXCCCenterScaleTo* clone() const override { return create(m_duration, m_endX); }
};
