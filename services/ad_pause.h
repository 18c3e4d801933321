// The advert wrapper's word to the game controller: "the next resume is the return from an
// advert". The controller owns the flag (GameManager::pauseBeacuseADS) and installs the
// receiver; services know nothing of the controller.
#pragma once

#include <functional>

// Passes the value to the installed receiver; with none installed the call goes nowhere.
void SetPauseBecauseAds(bool paused);

// Main thread only. An empty function uninstalls.
void SetPauseBecauseAdsReceiver(std::function<void(bool)> receiver);
