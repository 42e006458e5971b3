// Choice menus: filled in by the next step.
