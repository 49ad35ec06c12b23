/*
 * Keeps the slider, when there is one, at the level's running time.
 */
#include "table/Timer.hpp"
#include "platform/Slider.hpp"
#include "platform/Time.hpp"

void Timer::OnFrame() {
    if (slider) slider->SetValue(Time::timeSinceLevelLoad());
}
