// The page-side half of the browser build (src/platform/web/WebPlatform.cpp),
// run before the game starts. The page itself (index.html) only shows it.
//
// Saved progress lives in IndexedDB, which answers only asynchronously, and
// waiting for it delays the first picture (pages rendered on a virtual clock
// never see the wait end). So a small marker in localStorage, which answers at
// once, says whether this browser may hold saves:
//  - marker set: the game starts once the saves have been read back;
//  - no marker (a new player): the game starts at once, the saves are read in
//    the background, and nothing is written back before that read is over. If
//    it finds saves after all (the marker was lost), the page reloads with the
//    marker set, so the progress is played on instead of written over.
Module.curbside = (function () {
  var saveDir = '/data/curbside';
  var markerKey = 'curbside-saves';
  var copying = false, again = false;
  var held = false;    // write-backs wait until the background read is over
  var checking = false;

  function storage() {
    try { return window.localStorage || null; } catch (e) { return null; }
  }
  // 'set', 'unset', or 'unknown' when this browser keeps no localStorage.
  function marker() {
    var s = storage();
    if (!s) return 'unknown';
    try { return s.getItem(markerKey) ? 'set' : 'unset'; } catch (e) { return 'unknown'; }
  }
  function setMarker() {
    var s = storage();
    try { s.setItem(markerKey, '1'); return s.getItem(markerKey) === '1'; } catch (e) { return false; }
  }

  function copy() {
    copying = true;
    // Set before the first byte reaches IndexedDB: a marker without saves
    // costs one wait on the next visit, saves without a marker cost a reload.
    setMarker();
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn('curbside: progress could not be stored in this browser: ' + err);
      if (again) { again = false; api.persistSaves(); return; }
      if (Module.onSaved) Module.onSaved(!err);
    });
  }

  var api = {
    saveDir: saveDir,
    // Copies the save folder to IndexedDB; calls during a copy fold into one more.
    persistSaves: function () {
      if (copying || held) { again = true; return; }
      copy();
    },
    // True while a copy to IndexedDB is under way or waiting.
    saving: function () { return copying || again; },
    // True while the background read of a new player's saves is under way.
    checkingSaves: function () { return checking; },
    openUrl: function (url) {
      var w = window.open(url, '_blank');
      if (!w) return false;  // a pop-up blocker said no
      w.opener = null;       // the new tab cannot reach back into the game's page
      return true;
    },
    runEnded: function (reportPath) {
      var report = null;
      if (reportPath) {
        try { report = FS.readFile(reportPath, { encoding: 'utf8' }); } catch (e) { report = null; }
      }
      if (Module.onRunEnded) Module.onRunEnded(report);
    },
    // Mounts the save folder and reads it back (see the top of this file).
    mountSaves: function () {
      FS.mkdirTree(saveDir);
      var mount = FS.mount(IDBFS, {}, saveDir).mount;
      if (marker() !== 'unset') {
        addRunDependency('curbside-saves');
        FS.syncfs(true, function (err) {
          if (err) console.warn('curbside: no saved progress in this browser (' + err + '); playing without keeping it');
          removeRunDependency('curbside-saves');
        });
        return;
      }
      // Only a look at what IndexedDB holds: the game's own files in the
      // folder stay as they are.
      held = checking = true;
      IDBFS.getRemoteSet(mount, function (err, remote) {
        checking = false;
        var found = !err && remote && Object.keys(remote.entries).length > 0;
        if (err) console.warn('curbside: saved progress could not be read (' + err + ')');
        if (found) {
          if (setMarker()) {
            console.log('curbside: saved progress found; loading it');
            location.reload();
          } else {
            // Reloading could not tell the next load to wait: rather keep
            // the saves untouched and this session unsaved.
            console.warn('curbside: saved progress found but this browser keeps no marker; this session is not saved');
          }
          return;  // nothing of this session may overwrite what was found
        }
        held = false;
        if (again) { again = false; api.persistSaves(); }
      });
    },
  };
  return api;
})();

Module.preRun = Module.preRun || [];
if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
Module.preRun.push(function () {
  ENV.CURBSIDE_ASSETS = '/assets';
  ENV.XDG_DATA_HOME = '/data';
  Module.curbside.mountSaves();
});
