// Program > History…: the transfers this browser kept, newest first, and
// what can be done with the image of one: open it as the document, compare
// the document with it, write it back to the radio, export it; and the
// whole history exported for the command line's history import.

import { openFrame } from './prompt.js';

function button(text, onClick) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  b.addEventListener('click', onClick);
  return b;
}

/**
 * `entries`: the kept entries, newest first; `row(entry)` their cells;
 * `actions`: { open, compare, write, exportImage, exportAll } each taking
 * the entry chosen (exportAll none); `open` and `write` close the window.
 */
export function showHistory({ captions, entries, row, actions }) {
  const c = captions;
  return new Promise((resolve) => {
    let chosen = entries[0] || null;
    const frame = openFrame('dialog', c.historyTitle, (box) => {
      box.classList.add('options', 'history');
      const heading = document.createElement('h2');
      heading.textContent = c.historyTitle;
      const content = document.createElement('div');
      content.className = 'scroll';
      const table = document.createElement('table');
      const head = document.createElement('tr');
      for (const key of ['serialColumn', 'timeColumn', 'operationColumn', 'resultColumn', 'progressColumn',
        'portColumn', 'fileColumn', 'messageColumn']) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = c[key];
        head.append(th);
      }
      table.createTHead().append(head);
      const body = table.createTBody();
      const buttons = document.createElement('div');
      buttons.className = 'buttons';
      const withImage = [
        button(c.openAsDocument, () => { frame.close(); resolve(); actions.open(chosen); }),
        button(c.compareWithDocument, () => actions.compare(chosen)),
        button(c.writeToRadioAction, () => { frame.close(); resolve(); actions.write(chosen); }),
        button(c.exportImage, () => actions.exportImage(chosen)),
      ];
      const choose = (entry) => {
        chosen = entry;
        for (const b of withImage) b.disabled = !entry || !entry.image;
      };
      entries.forEach((entry, i) => {
        const tr = document.createElement('tr');
        row(entry).forEach((text, column) => {
          const td = document.createElement('td');
          if (column === 0) {
            const pick = document.createElement('input');
            pick.type = 'radio';
            pick.name = 'history-entry';
            pick.checked = i === 0;
            pick.setAttribute('aria-label', `${row(entry)[1]} ${row(entry)[2]}`);
            pick.addEventListener('change', () => choose(entry));
            td.append(pick, ` ${text}`);
          } else {
            td.textContent = text;
          }
          tr.append(td);
        });
        body.append(tr);
      });
      content.append(table);
      buttons.append(...withImage, button(c.exportHistory, () => actions.exportAll()),
        button(c.close, () => { frame.close(); resolve(); }));
      choose(chosen);
      box.append(heading, content, buttons);
    });
  });
}
