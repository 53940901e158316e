// An element with `data-drag-region` behaves like a title bar.
{
  const PRIMARY_BUTTON = 1;
  let pressed = false;

  /** @param {MouseEvent} event */
  const isOnDragRegion = ({ target, button }) =>
    button === 0 && target instanceof Element && target.hasAttribute('data-drag-region');

  addEventListener('mousedown', (event) => {
    pressed = isOnDragRegion(event);
    if (pressed) event.preventDefault();
  });

  // The window manager takes the pointer once it moves the window, so a press that stays put is left alone:
  // it may be half of a double click.
  addEventListener('mousemove', (event) => {
    if (pressed && event.buttons === PRIMARY_BUTTON) shell.window.startDragging();
    pressed = false;
  });

  addEventListener('dblclick', (event) => {
    if (isOnDragRegion(event)) shell.window.toggleMaximize();
  });
}
