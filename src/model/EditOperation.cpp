// The edits made to a picture.
#include "model/EditOperation.h"

namespace slidecaster {

EditOperationKind KindOf(const EditOperation& edit)
{
    struct Visitor {
        EditOperationKind operator()(const TextOverlay&) const { return EditOperationKind::TextOverlay; }
        EditOperationKind operator()(const DecorationImage&) const
        {
            return EditOperationKind::DecorationImage;
        }
        EditOperationKind operator()(const CropRect&) const { return EditOperationKind::CropRect; }
        EditOperationKind operator()(const SimpleEdit& simple) const { return simple.kind; }
    };
    // Each variant alternative names its own kind, except SimpleEdit, which reports whatever kind
    // it stores. The rotations and flips come from that field.
    return std::visit(Visitor {}, edit);
}

} // namespace slidecaster
