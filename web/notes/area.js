import { closest } from '../lib/dom.js';
import { appendToNote } from './append.js';

/** @param {App} app */
export function installNotes(app) {
  const { root, getOwnerId, privateLibrary, dispatch } = app;
  const editor = LumaquillWordNoteController.create({
    getOwnerId,
    privateLibrary,
    root: document,
    storage: sessionStorage,
  });
  const notesPage = LumaquillWordNotes.create({ root, privateLibrary, editor });

  for (const part of [editor, notesPage]) {
    dispatch.click.add('word-notes', part.handleClick);
    dispatch.input.add('word-notes', part.handleInput);
    app.libraryChanged.note.add(part.receiveChange);
  }
  // What is typed into a note is no shortcut. Only a sheet around it may still be closed.
  dispatch.keydown.add('word-note-editor', ({ key, target }) => {
    const closesSheet = key === 'Escape' && closest(target, '#modal');
    return !closesSheet && Boolean(closest(target, '.word-note-editor'));
  });

  app.screens.add('my-notes', notesPage.render, { refresh: () => true });
  app.on.navigating.add(({ from, to }) => from !== to && notesPage.invalidate());
  app.on.accountReset.add(notesPage.invalidate);
  app.on.accountReset.add(editor.reset);
  app.on.accountDeleted.add(editor.clearOwner);
  app.wordNotes = editor;
  app.itemStudyJoins.notes = {
    markup: (item) => editor.markup(item),
    load: (item) => editor.load(item),
    textOf: (item) => editor.entry(item).text,
    append: (item, block, openNote) => appendToNote(editor, item, block, openNote),
  };
}
