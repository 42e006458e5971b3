// Choice objects: filled in by the next step.
