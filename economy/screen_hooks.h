// What the economy asks of the main screen: a refresh, a floor row's speed-up effect and
// sound, the cash counter's animation and the global bulk option. The screens implement
// it; with nothing installed every call goes nowhere and the economy runs headless.
#pragma once

class ScreenHooks {
public:
    virtual ~ScreenHooks() = default;

    // GameManager.OnUpdateUI: one main-screen refresh in the next frame.
    virtual void OnUpdateUI() {}
    // The row of floor `slotIndex` (GameManager.panels[slotIndex]) plays its speed-up
    // effect / sound. A floor without a row on screen is ignored.
    virtual void TurnSpeedUpEffect(int slotIndex) { (void)slotIndex; }
    virtual void TurnSpeedUpSound(int slotIndex) { (void)slotIndex; }
    // MainUI.PlayTopCashAnim: the cash counter's animation after income.
    virtual void PlayTopCashAnim() {}
    // GameManager.bulkLevelUpIndex: the global bulk option, 0 to 3, that
    // Slot::CalculateCurrentCostValueSimple prices.
    virtual int bulkLevelUpIndex() { return 0; }

    // The installed hooks, or a set that does nothing.
    static ScreenHooks& current();
    // The caller keeps ownership and uninstalls before it goes away; Uninstall ignores
    // hooks that are not the installed ones.
    static void Install(ScreenHooks* hooks);
    static void Uninstall(ScreenHooks* hooks);
};
