// Which dialog resource of a module image a logged template came from.
#include "platform/headless.h"
#include "contract/module_image.h"

int32_t HeadlessTemplateResourceId(const HeadlessTemplateUse& use) {
    const ModuleImage* image = FromInstance(use.instance);
    if (!image || image->magic != kModuleImageMagic) return -1;
    for (uint32_t i = 0; i < image->count; ++i) {
        const ModuleResource& r = image->resources[i];
        if (!r.typeName && r.typeId == 5 && r.data == use.dialogTemplate) return r.id;
    }
    return -1;
}
