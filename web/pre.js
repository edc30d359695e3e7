// The page-side half of the browser build (src/platform/web/WebPlatform.cpp
// and src/platform/host/BrowserPage.cpp), run before the game starts. The page
// itself (index.html) only shows it.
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

  // Why the player cannot see the game now: the page is hidden, the phone is
  // held upright, the graphics are lost. While any holds, the game is told
  // its window lost the focus (a level pauses as on the desktop).
  var away = {};
  var running = false;    // the game has drawn its first frame
  var audioHeld = false;  // the sound was running when the page was hidden
  function anyAway() { return Object.keys(away).length > 0; }
  function setAway(reason, on) {
    var was = anyAway();
    if (on) away[reason] = true; else delete away[reason];
    var now = anyAway();
    if (now !== was && running)
      Module._curbside_page_focus(now ? 0 : 1);
  }
  function audioContext() { return (Module.SDL2 && Module.SDL2.audioContext) || null; }
  function pageHidden() {
    var a = audioContext();
    if (a && a.state === 'running') { audioHeld = true; a.suspend(); }
    setAway('hidden', true);
  }
  function pageShown() {
    var a = audioContext();
    if (a && audioHeld) a.resume();
    audioHeld = false;
    setAway('hidden', false);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') pageHidden(); else pageShown();
  });
  window.addEventListener('pagehide', pageHidden);
  window.addEventListener('pageshow', function () { if (document.visibilityState !== 'hidden') pageShown(); });

  // What the motion sensor said so far: tilt steering needs readings.
  var motion = { live: false, denied: false };
  window.addEventListener('devicemotion', function (e) {
    var g = e.accelerationIncludingGravity;
    if (g && g.x !== null && g.y !== null) motion.live = true;
  });

  function watchGraphics(canvas) {
    canvas.addEventListener('webglcontextlost', function (e) {
      e.preventDefault();  // without it the browser never gives the context back
      api.glLost = true;
      setAway('graphics', true);
      if (Module.onGraphicsLost) Module.onGraphicsLost();
    }, false);
    canvas.addEventListener('webglcontextrestored', function () {
      // The extensions went with the old context; the game makes its
      // programs, buffers and textures again at its next frame.
      if (typeof GL !== 'undefined' && GL.currentContext) {
        GL.currentContext.initExtensionsDone = false;
        GL.initExtensions(GL.currentContext);
      }
      api.glLost = false;
      setAway('graphics', false);
      if (Module.onGraphicsRestored) Module.onGraphicsRestored();
    }, false);
  }

  var api = {
    saveDir: saveDir,
    // True while the browser holds the WebGL context back.
    glLost: false,
    watchGraphics: watchGraphics,
    // True from the game's first frame on. Before it, the game's own stack
    // is not settled yet (web::runMainLoop): nothing may call into it.
    running: function () { return running; },
    // The page turned upright on a phone (the game is played sideways) or back.
    setUpright: function (upright) { setAway('upright', upright); },
    // The player refused the motion sensor when the first tap asked for it.
    motionRefused: function () { motion.denied = true; },
    // Tilt was chosen: where it cannot steer, the page says why.
    tiltChosen: function () {
      if (motion.live || !Module.onTiltUnavailable) return;
      Module.onTiltUnavailable(motion.denied ? 'refused' : 'no-sensor');
    },
    // The system's share sheet, where the browser has one.
    share: function (title, url) {
      if (!navigator.share) return false;
      navigator.share({ title: title, url: url }).catch(function () { /* the player closed it */ });
      return true;
    },
    firstFrame: function () {
      running = true;
      if (anyAway()) Module._curbside_page_focus(0);
      if (Module.onFirstFrame) Module.onFirstFrame();
    },
    // The page's safe-area insets in CSS pixels: left, top, right, bottom.
    safeArea: function () {
      var probe = document.getElementById('safe-area');
      if (!probe) return [0, 0, 0, 0];
      var st = getComputedStyle(probe);
      return [st.paddingLeft, st.paddingTop, st.paddingRight, st.paddingBottom].map(function (v) {
        return parseFloat(v) || 0;
      });
    },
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
  if (Module.canvas) Module.curbside.watchGraphics(Module.canvas);
});
