#pragma once

#include "engine/Component.h"
#include "engine/Contact.h"
#include "engine/Ref.h"

// The girl's delayed appearance: 5 s after this component's first frame, `girl` is shown, unless
// this object has touched the object named "GirlStart" by then: both are destroyed on that touch,
// and the pending appearance goes with this component.
class Level1Girl : public engine::Component {
public:
    static constexpr double kAppearSeconds = 5;
    static constexpr const char* kStartName = "GirlStart";

    engine::ObjectRef girl;
    bool once = true;

    void GirlActive() const;

protected:
    void Update() override;
    void OnTriggerEnter(const engine::Contact& contact) override;
};
