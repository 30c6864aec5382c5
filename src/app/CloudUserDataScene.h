#pragma once
// The cloud backup screen: the WebDAV folder's address and credentials, the
// result of each step, and the back-up, restore and exit buttons.
#include "engine/Scene.h"

namespace app {

void BuildCloudUserData(engine::Scene& scene);

}  // namespace app
